// Writes the tokenizer's golden vectors: texts chosen to exercise every branch
// of the pre-tokenisation patterns and of the merge, with the token ids that
// the reference implementation (the npm package tiktoken@1.0.22) gives for
// them in every encoding. Run through tools/golden/run, which installs the
// package into a temporary folder; the tests read the JSON and never need node.
//
//   node generate.js OUT.json             the golden vectors
//   node generate.js --tokens ENC FILE    the ids of a file, as build/tools/tokens prints them
"use strict";
const fs = require("fs");
const path = require("path");
const { get_encoding } = require("tiktoken");

const encodings = ["cl100k_base", "o200k_base", "p50k_base", "p50k_edit", "r50k_base"];
const root = path.resolve(__dirname, "..", "..");

// The same generator as the benchmark's: letters only, so the text is one
// piece for every pattern.
function letters(count, seed) {
  let x = seed >>> 0;
  let out = "";
  for (let i = 0; i < count; ++i) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    out += String.fromCharCode(97 + ((x >>> 16) % 26));
  }
  return out;
}

function benchText(name) {
  return fs.readFileSync(path.join(root, "bench", "tokenizer", name), "utf8");
}

const cases = [
  ["Empty", ""],
  ["EnglishProse", "The quick brown fox jumps over the lazy dog. It wasn't the dog's fault; the fox was simply faster!\nA second line, with a comma, and a question?"],
  ["Code", "int main(int argc, char** argv) {\n\tfor (int i = 0; i < argc; ++i) {\n\t\tprintf(\"%s\\n\", argv[i]);\n\t}\n    return argc > 1 ? 0 : -1; // done\n}\n\ndef f(x):\n    return [y**2 for y in range(x) if y % 3 == 0]\n"],
  ["NumbersOfEveryLength", "0 1 12 123 1234 12345 123456 1234567 12345678 123456789 1234567890 12345678901 123456789012 1234567890123 00 007 3.14159 -2.5e-10 1,000,000 1_000 0x1F 10% 2024-01-31 12:30:59"],
  ["NumbersOfOtherScripts", "٠١٢٣٤٥٦٧٨٩ ۱۲۳ १२३४ ১২৩ ๑๒๓ ０１２３ ²³¹ ½¾ ⅠⅡⅢⅫ ①②③ 𝟏𝟐𝟑"],
  ["LongDigitRun", "1".repeat(10) + "9876543210".repeat(300)],
  ["Contractions", "I'm you're he's we've they'll she'd it'd can't don't won't I'M YOU'RE HE'S WE'VE THEY'LL SHE'D CAN'T It'S We'Re 's 't 're 've 'm 'll 'd 'S 'T 'RE 'VE 'M 'LL 'D 'x ''s '' ' rock'n'roll o'clock"],
  ["ContractionLookalikes", "it’s you’re ’s 'ſ 'K 'ß 'İ 'ǅ"],
  ["WhitespaceRuns", "a  b   c    d\t\te\t \tf\r\ng\rh \n\n\ni\n \n j\r\n\r\n k   \n   l\t\n\tm    "],
  ["LeadingAndTrailingBlanks", "   leading spaces and trailing spaces   "],
  ["OnlySpaces", "        "],
  ["OnlyNewlines", "\n\n\n\n"],
  ["MixedLineEnds", "one\r\ntwo\rthree\nfour\r\n\r\nfive\r\r\rsix\n\r\nseven"],
  ["UnicodeSpaces", "a\u00a0b\u2003c\u3000d\u2028e\u2029f\u0085g \u00a0 h\u200bi\u202fj\u205fk\u1680l\u180em\ufeffn\u000bo\u000cp\u001cq"],
  ["Scripts", benchText("multilingual.txt").split("\n").slice(0, 20).join("\n")],
  // Letters and digits that Unicode 15 and 16 added, and U+180E, which is no longer a space.
  ["NewerUnicode", "x\u{105C0}\u{105C1}y \u{1C89}ab Ꟍ \u{10D40}\u{10D41}12 1\u{1E4F0}2345 a\u180Eb \u180E\u180E c \u{31350}\u{31351}\u{2EBF0}"],
  // o200k_base splits words by case and keeps a contraction with its word.
  ["LetterCase", "CamelCaseWords HTTPServer iPhone McDonald's DON'T can't JSONParser XMLHttpRequest ǅemal ǈubljana ǋ Σίσυφος ΣΊΣΥΦΟΣ ÉCOLE école ßtraße İstanbul ﬁnance Ⅻvii ʰello aʰ ᵃbc"],
  ["MarksBetweenLetters", "Ae\u0301B a\u0301\u0302C \u0301Word Zu\u0308rich ÅNGSTRÖM a\u20ddB नमस्ते क्षत्रिय ไทย"],
  ["NewerUnicodeCase", "\u{1C89}\u{1C8A}x \u{A7CB}\u{A7CD}'s \u{10D50}\u{10D70}\u{10D4E} a\u{897}B \u{16D40}\u{16D43}y \u{1E030}z \u{1DF25}Q \u{10D69}x"],
  ["PathsAndSlashes", "src/tokenizer/encoding.cpp\n/usr/bin/env bash\nhttps://example.com/a/b//c?d=1\n// comment\n\\/\n*/\n/**/ x / y //\n"],
  // Characters outside ASCII among ASCII text, where a run of ASCII is cut from its neighbours.
  ["StrayCharacters", "The caf\u00e9 is open. word\u2014word, x  \u00a0  y tab\t\u3000\tz e\u0301 don\u2019t 12\u066345 HTTP\u0301Server a.\u00e9 b \u00e9 !!!\u00e9!!! \n\n\u00a0\n\n q'\u00e9s r \u00e9's \u00e9   \n  t \u00a0\u00a0 u  \u00e9"],
  ["CJK", "我爱自然语言处理。東京都は日本の首都です。ひらがなとカタカナ、漢字。한국어 문장입니다. 全角：ＡＢＣ！？「引用」『二重』【括弧】"],
  ["Emoji", "👍 👍🏽 👨‍👩‍👧‍👦 🏳️‍🌈 🇩🇪🇯🇵 1️⃣ #️⃣ ❤️ ☺︎ 🧑🏿‍🚀 🫠 😀😃😄😁 a😀b"],
  ["CombiningMarks", "e\u0301 a\u0308o\u0308u\u0308 n\u0303 Z\u0351\u0362a\u0335\u0347l\u0334g\u0336o Tiếng Việt שָׁלוֹם नमस्ते क्षत्रिय ﷽ \u0301start x\u20dd"],
  ["Punctuation", "!!! ??? ... --- === +++ *** /// \\\\ ||| &&& $$$ %%% ### @@@ ~~~ ^^^ ``` \"quoted\" 'single' (paren) [bracket] {brace} <angle> a.b.c a,b;c:d — – … «» „“ ¿¡"],
  ["SpecialLookalikes", "<|endoftext <|fim_prefix endoftext|> <| |> <|endoftext|x <||> <|im_start|>"],
  ["PunctuationWithNewlines", "end.\n\nnext;\r\n\r\nlast!!!\n\n\n)\n\t)"],
  ["MixedLettersDigitsSymbols", "abc123def456 a1b2c3 x86_64 utf-8 C++20 foo_bar-baz.qux/quux?x=1&y=2#frag user@example.com +1-555-0100 v1.2.3-rc.4"],
  ["Base64Blob", Buffer.from(letters(3000, 7) + "0123456789!?").toString("base64")],
  ["LongText", benchText("prose.txt") + benchText("code.txt") + benchText("multilingual.txt")],
  ["LettersWithoutBlanks100KB", letters(100 * 1024, 12345)],
  ["OneLetterRepeated", "a".repeat(20000)],
  ["SpaceThenLongWord", " " + letters(5000, 99)],
  ["LongWhitespace", " ".repeat(3000) + "x" + "\n".repeat(500) + "\t".repeat(300)],
];

// Texts that contain special tokens: encoded with every special token allowed.
const specialCases = [
  ["SpecialTokensAllowed", "<|endoftext|>Hello<|fim_prefix|>a<|fim_middle|>b<|fim_suffix|>c<|endofprompt|> tail<|endoftext|>"],
];

function tokens(encoding, text, allowed) {
  const enc = get_encoding(encoding);
  try {
    return Array.from(allowed ? enc.encode(text, "all") : enc.encode(text));
  } finally {
    enc.free();
  }
}

function golden(out) {
  const rows = [];
  for (const [name, text] of cases) {
    const row = { name, text, allowed_special: [], tokens: {} };
    for (const e of encodings) row.tokens[e] = tokens(e, text, false);
    rows.push(row);
  }
  for (const [name, text] of specialCases) {
    const row = { name, text, allowed_special: ["all"], tokens: {} };
    for (const e of encodings) row.tokens[e] = tokens(e, text, true);
    rows.push(row);
  }
  fs.writeFileSync(out, JSON.stringify({ reference: "tiktoken@1.0.22", cases: rows }, null, 0) + "\n");
}

const args = process.argv.slice(2);
if (args[0] === "--tokens" && args.length === 3) {
  const text = fs.readFileSync(args[2], "utf8");
  process.stdout.write(tokens(args[1], text, false).join(" ") + "\n");
} else if (args.length === 1) {
  golden(args[0]);
} else {
  process.stderr.write("usage: node generate.js OUT.json | --tokens ENCODING FILE\n");
  process.exit(2);
}
