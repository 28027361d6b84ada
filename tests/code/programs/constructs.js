// 構文の見本 (JavaScript): 取り込みと書き出しで振る舞いが変わらないことを確かめる
'use strict';

const LIMIT = 10;
let calls = 0; // 呼び出し回数

// 値を分類する
function classify(value) {
  calls++;
  if (value < 0) {
    return '負';
  } else if (value === 0) {
    return '零';
  } else if (value < LIMIT) {
    return '小';
  } else {
    return '大';
  }
}

function dayName(day) {
  let name;
  switch (day) {
    case 0:
    case 6:
      name = '休日';
      break;
    case 1: {
      const short = '月';
      name = short + '曜';
      break;
    }
    default:
      name = '平日';
  }
  return name;
}

function loops(n) {
  let total = 0;
  let i = 0;
  while (i < n) {
    total += i;
    i++;
  }

  // 後判定の繰り返し
  do {
    total -= 1;
    n--;
  } while (n > 5);

  for (let k = 0; k < 3; k++) {
    if (k === 1) {
      continue;
    }
    total += k * 10;
  }
  const table = { a: 1, b: 2 };
  for (const key in table) {
    total += table[key];
  }
  for (const v of [4, 5, 6]) total += v;
  return total;
}

// ラベル付きの break と continue
function grid() {
  const out = [];
  outer:
  for (let r = 0; r < 4; r++) {
    inner: for (let c = 0; c < 4; c++) {
      if (c > r) {
        continue outer;
      }
      if (r === 3) {
        break outer;
      }
      out.push(`${r}${c}`);
    }
  }
  block: {
    if (out.length > 0) break block;
    out.push('空');
  }
  return out.join(' ');
}

function tries(n) {
  const log = [];
  try {
    if (n > 2) {
      throw new Error('大きすぎる: ' + n);
    }
    log.push('ok' + n);
  } catch (e) {
    log.push('捕捉 ' + e.message);
  } finally {
    log.push('後始末');
  }
  try {
    JSON.parse('{');
  } catch {
    // 無視する
  }
  return log.join(' ');
}

function outer(x) {
  function inner(y) {
    return y * 2;
  }

  const squares = [1, 2, 3].map((v) => {
    const s = v * v;
    return s;
  });
  return inner(x) + squares.reduce((a, b) => a + b, 0);
}

class Counter {
  static label = 'カウンタ';

  constructor(start) {
    this.count = start;
  }

  step(by) {
    if (by > 0) {
      this.count += by;
    } else {
      this.count -= 1;
    }
    return this.count;
  }

  get value() {
    return this.count;
  }
}

class Empty {}

function* numbers() {
  yield 1;
  yield 2;
}

async function later() {
  return await Promise.resolve('非同期');
}

const c = new Counter(1);
c.step(3);
c.step(-1);
console.log(Counter.label, c.value);
console.log(classify(-5) + classify(0) + classify(3) + classify(42));
const days = [];
for (let d = 0; d < 8; d++) days.push(dayName(d));
console.log(days.join(' '));
console.log('loops', loops(9));
console.log('grid', grid());
console.log(tries(1), '/', tries(5));
console.log('outer', outer(4), [...numbers()], new Empty() instanceof Empty);
const text = `複数行の
  文字列`;
console.log(text);
// 内側の名前はこの中だけ
{
  const inner = c.value * 7;
  console.log('block', inner);
}
later().then((v) => {
  console.log(v);
  /* 終了状態は数から決める */
  process.exitCode = (c.value + calls) % 5;
});
