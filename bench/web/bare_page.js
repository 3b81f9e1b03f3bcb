"use strict";
// The game's labels as its layout places them, in CSS pixels (15 twips each): left, top,
// width, text, right-aligned.
const labels = [
  [8, 192, 81, "Lines", false],
  [104, 192, 161, "0", true],
  [8, 296, 81, "Level", false],
  [104, 296, 161, "0", true],
  [8, 360, 241, "Next Piece:", false],
  [520, 112, 257, "J = Left, L = Right, K = Down", false],
  [520, 208, 257, "I = Rotate, O = Rotate Other way", false],
];
const lineHeight = 31;

const canvas = document.getElementById("surface");
const ratio = window.devicePixelRatio || 1;
canvas.width = Math.round(792 * ratio);
canvas.height = Math.round(566 * ratio);
const context = canvas.getContext("2d");
context.scale(ratio, ratio);

// Words that do not fit the label's width go to the next line, as a wrapped label does.
function drawLabel([left, top, width, text, right]) {
  const lines = [];
  let line = "";
  for (const word of text.split(" ")) {
    const longer = line ? line + " " + word : word;
    if (line && context.measureText(longer).width > width) {
      lines.push(line);
      line = word;
    } else {
      line = longer;
    }
  }
  lines.push(line);
  context.textAlign = right ? "right" : "left";
  lines.forEach((text, i) => context.fillText(text, right ? left + width : left, top + i * lineHeight));
}

context.fillStyle = "#000";
context.fillRect(0, 0, 792, 566);
context.font = "27px Arial";
context.textBaseline = "top";
context.fillStyle = "#fff";
labels.forEach(drawLabel);
document.documentElement.dataset.state = "ready";

// A key moves a box of one well cell, as the game moves a piece: one fill of the old place in
// the background, one of the new in colour.
let column = 5;
let row = 15;
function drawBox(colour) {
  context.fillStyle = colour;
  context.fillRect(280 + 24 * column, 15 + 19 * row, 24, 19);
}
function moveBox(toColumn, toRow) {
  drawBox("#000");
  column = toColumn;
  row = toRow;
  drawBox("#0f0");
}
drawBox("#0f0");

// K held drops the box as the game soft-drops a piece: a row a millisecond, each wake moving it
// by the rows due since the fall began, down to the floor; while K is down, the next box falls
// from the top after the game's 330 ms spawn delay.
const floorRow = 27;
let kDown = false;
let falling = false;
function fall(began) {
  const due = Math.min(floorRow, Math.floor(performance.now() - began));
  if (due !== row) moveBox(column, due);
  if (row < floorRow) {
    setTimeout(() => fall(began), 1);
    return;
  }
  setTimeout(() => {
    falling = false;
    if (kDown) startFall();
  }, 330);
}
function startFall() {
  falling = true;
  moveBox(column, 0);
  fall(performance.now());
}

window.addEventListener("keydown", (event) => {
  if (event.code === "KeyK") {
    kDown = true;
    if (!falling) startFall();
    return;
  }
  if (event.code !== "KeyJ" && event.code !== "KeyL") return;
  moveBox((column + (event.code === "KeyJ" ? 8 : 1)) % 9, row);
});
window.addEventListener("keyup", (event) => {
  if (event.code === "KeyK") kDown = false;
});
