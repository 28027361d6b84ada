# 構文の見本: 取り込みと書き出しで振る舞いが変わらないことを確かめる
import sys

LIMIT = 10


def classify(value):
    """値を分類する"""
    # 負の数
    if value < 0:
        return "負"
    elif value == 0:
        return "零"
    elif value < LIMIT:
        return "小"
    else:
        return "大"


def sum_to(n):
    total = 0
    for i in range(1, n + 1):
        if i % 3 == 0:
            continue
        total += i  # 足す
    return total


class Counter:
    start = 0

    def __init__(self):
        self.count = Counter.start

    def step(self, by=1):
        if by > 0:
            self.count += by
        return self.count


def outer(x):
    def inner(y):
        return y * 2

    while x > 0:
        x -= 3
        if x == 1:
            break
    values = [inner(v) for v in range(3)]
    return x, values


def parse(text):
    result = []
    try:
        value = int(text)
    except ValueError as e:
        # 数ではない
        result.append("誤り")
    except TypeError:
        result.append("型")
    else:
        result.append("値 %d" % value)
    finally:
        result.append("後始末")
    return " ".join(result)


class Resource:
    def __init__(self, log):
        self.log = log

    def __enter__(self):
        self.log.append("開く")
        return self

    def __exit__(self, *args):
        self.log.append("閉じる")
        return False


def command(action):
    match action:
        case "start" | "go":
            return "開始"
        case ("move", x) if x > 0:
            return "前進 %d" % x
        case {"name": name}:
            label = "名前"
            return label + " " + name
        case _:
            return "不明"


def main():
    log = []
    with Resource(log) as r:
        log.append("使う")
    print(" ".join(log))
    print(parse("12"), "/", parse("x"), "/", parse(None))
    print(command("go"), command(("move", 3)), command({"name": "太郎"}), command(1))
    c = Counter()
    c.step()
    c.step(4)
    print(classify(-2), classify(0), classify(4), classify(99))
    print("sum=%d" % sum_to(10), "count=%d" % c.count)
    print("outer", outer(10))
    text = """複数行の
文字列"""
    print(text)
    if c.count > 3:
        print("大きい")
    return c.count + 2


if __name__ == "__main__":
    sys.exit(main())
