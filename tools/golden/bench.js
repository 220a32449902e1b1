// The reference package's figures for the same texts as bench/tokenizer: encode
// throughput on one thread (MB/s, where 1 MB = 2^20 bytes as Google Benchmark
// counts) and the cold construction time of each encoding. Each figure is the
// median of several runs after a warm-up run.
"use strict";
const fs = require("fs");
const path = require("path");
const { get_encoding } = require("tiktoken");

const textSize = 1 << 20;
const dir = path.resolve(__dirname, "..", "..", "bench", "tokenizer");

function sample(name) {
  const one = fs.readFileSync(path.join(dir, name));
  const copies = Math.ceil(textSize / one.length);
  return Buffer.concat(Array(copies).fill(one)).toString("utf8");
}

function noBlanks(size) {
  let x = 12345;
  const bytes = Buffer.alloc(size);
  for (let i = 0; i < size; ++i) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    bytes[i] = 97 + ((x >>> 16) % 26);
  }
  return bytes.toString("latin1");
}

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function millis(fn) {
  const start = process.hrtime.bigint();
  fn();
  return Number(process.hrtime.bigint() - start) / 1e6;
}

const prose = sample("prose.txt");
const texts = {
  prose,
  prose_stray: prose.slice(0, prose.length >> 1) + "é" + prose.slice(prose.length >> 1),
  code: sample("code.txt"),
  multilingual: sample("multilingual.txt"),
  no_blanks_100k: noBlanks(100 << 10),
  no_blanks: noBlanks(textSize),
  digit_run: noBlanks(textSize).replace(/[a-z]/g, (c) => String((c.charCodeAt(0) - 97) % 10)),
};

for (const [encodingName, short] of [["cl100k_base", "cl100k"], ["o200k_base", "o200k"], ["r50k_base", "r50k"]]) {
  for (const [name, text] of Object.entries(texts)) {
    // A fresh encoder per text: one that failed cannot be used or freed again.
    const enc = get_encoding(encodingName);
    const bytes = Buffer.byteLength(text, "utf8");
    // The reference merges a piece in quadratic time: one long piece takes
    // seconds, so it runs fewer times and without a warm-up.
    const slow = name.startsWith("no_blanks") || name === "digit_run";
    const runs = slow ? 3 : 7;
    let tokens = 0;
    let ms;
    try {
      if (!slow) enc.encode(text);
      const times = [];
      for (let i = 0; i < runs; ++i) times.push(millis(() => (tokens = enc.encode(text).length)));
      ms = median(times);
    } catch (e) {
      console.log(`Encode/${short}_${name}  fails: ${e.message}`);
      continue;
    }
    enc.free();
    console.log(`Encode/${short}_${name}  ${ms.toFixed(1)} ms  ${(bytes / (1 << 20) / (ms / 1000)).toFixed(2)} MB/s  tokens=${tokens}`);
  }
}
for (const name of ["cl100k_base", "o200k_base", "p50k_base", "p50k_edit", "r50k_base"]) {
  get_encoding(name).free();
  const times = [];
  for (let i = 0; i < 7; ++i) times.push(millis(() => get_encoding(name).free()));
  console.log(`Construct/${name}  ${median(times).toFixed(1)} ms`);
}
