// Keeps the site on the player's machine for playing offline (service-worker.js, written at
// build time). Registered once the page has loaded every file it needs; a worker of a newer
// build, found on this visit, is told then that it may take over, so that the next visit is
// the new build whole. Where no worker can run (the page opened from disk) the page plays
// without one.
(function () {
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
  const WORKER = 'service-worker.js';
  // The page's policy requires Trusted Types for script URLs: this is the one it gives.
  const url = window.trustedTypes ? trustedTypes.createPolicy('kelmora', {
    createScriptURL: function (u) {
      if (u !== WORKER) throw new TypeError('not the page\'s worker: ' + u);
      return u;
    },
  }).createScriptURL(WORKER) : WORKER;
  // A new build's worker, once it holds its whole set, may take over: this page has all its files.
  const takeOver = function (worker) {
    if (!worker) return;
    if (worker.state === 'installed') {
      worker.postMessage('take-over');
      return;
    }
    worker.addEventListener('statechange', function () {
      if (worker.state === 'installed') worker.postMessage('take-over');
    });
  };
  window.addEventListener('load', function () {
    navigator.serviceWorker.register(url).then(function (registration) {
      takeOver(registration.installing || registration.waiting);
      registration.addEventListener('updatefound', function () { takeOver(registration.installing); });
    }, function () {
      // No set this time (the worker's script did not arrive): the page plays on from the network.
    });
  });
})();
