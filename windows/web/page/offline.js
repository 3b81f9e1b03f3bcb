// Keeps the site on the player's machine for playing offline (service-worker.js, written at
// build time), and installable as an app (manifest.webmanifest). The worker is registered once
// the page has loaded every file it needs; a worker of a newer build, found on this visit or
// waiting from an earlier one, is told then that it may take over, so that the next visit is
// the new build whole. Where no worker can run (the page opened from disk) the page plays
// without either.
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
  const WAITING_TELL_DELAY_MS = 2000;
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
  // Both once the page has loaded: the manifest's fetch and its icons' cost the first frame.
  window.addEventListener('load', function () {
    // The app's manifest, linked here: opened from disk, a page may not fetch it, and says so.
    const manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'manifest.webmanifest';
    document.head.appendChild(manifest);
    navigator.serviceWorker.register(url).then(function (registration) {
      takeOver(registration.installing);
      // One that installed on an earlier visit and waits. Chromium can leave a take-over undone
      // when a fetch of the old worker's comes meanwhile (the icon and the manifest, which
      // it fetches once the page has loaded), or its look for a newer worker a second after
      // the load: this one is told after both, once the page has looked itself.
      if (registration.waiting) {
        setTimeout(function () {
          registration.update().finally(function () { takeOver(registration.waiting); });
        }, WAITING_TELL_DELAY_MS);
      }
      registration.addEventListener('updatefound', function () { takeOver(registration.installing); });
    }, function () {
      // No set this time (the worker's script did not arrive): the page plays on from the network.
    });
  });
})();
