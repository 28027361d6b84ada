// 構文の見本 (Java): 取り込みと書き出しで振る舞いが変わらないことを確かめる
package demo;

import java.util.ArrayList;
import java.util.List;
import java.util.function.Function;

/** 数を数える */
class Counter {
    private int count;
    static final String NAME = "カウンタ";

    Counter(int start) {
        this.count = start;
    }

    int step(int by) {
        if (by > 0) {
            count += by;
        } else {
            count -= 1;
        }
        return count;
    }

    int value() {
        return count;
    }

    // 入れ子のクラス
    static class Limit {
        final int max;

        Limit(int max) {
            this.max = max;
        }

        boolean over(int v) {
            return v > max;
        }

        static class Deep {
            static String where() {
                return "奥";
            }
        }
    }
}

interface Shape {
    double area();

    default String describe() {
        return "面積 " + area();
    }
}

record Square(double side) implements Shape {
    public double area() {
        return side * side;
    }
}

class Empty {
}

// 列挙
enum Level {
    LOW("低"), HIGH("高");

    final String label;

    Level(String label) {
        this.label = label;
    }

    String label() {
        return label;
    }
}

enum Plain { A, B }

class Failure extends Exception {
    Failure(String message) {
        super(message);
    }
}

class Constructs {
    static int calls = 0;

    // 分類する: if / else if / else の連鎖
    static String classify(int value) {
        calls++;
        if (value < 0) {
            return "負";
        } else if (value == 0) {
            return "零";
        } else if (value < 10) {
            return "小";
        } else {
            return "大";
        }
    }

    // 旧来の switch: 値のない case は次へ落ちる
    static String dayName(int day) {
        String name;
        switch (day) {
            case 0:
            case 6:
                name = "休日";
                break;
            case 1:
                name = "月曜";
                break;
            default:
                name = "平日";
        }
        return name;
    }

    // 矢印の switch
    static int weight(String kind) {
        int w = 0;
        switch (kind) {
            case "小", "中" -> w = 1;
            case "大" -> {
                w = 5;
                w *= 2;
            }
            default -> w = -1;
        }
        int doubled = switch (w) {
            case 1 -> 2;
            default -> w * 2;
        };
        return w + doubled;
    }

    static int loops(int n) {
        int total = 0;
        int i = 0;
        while (i < n) {
            total += i;
            i++;
        }

        // 後判定の繰り返し
        do {
            total -= 1;
            n--;
        } while (n > 5);

        for (int k = 0; k < 3; k++) {
            if (k == 1) {
                continue;
            }
            total += k * 10;
        }
        int[] values = {4, 5, 6};
        for (int v : values) total += v;
        return total;
    }

    // ラベル付きの break と continue
    static String grid() {
        StringBuilder out = new StringBuilder();
        outer:
        for (int r = 0; r < 4; r++) {
            inner: for (int c = 0; c < 4; c++) {
                if (c > r) {
                    continue outer;
                }
                if (r == 3) {
                    break outer;
                }
                out.append(r).append(c).append(' ');
            }
        }
        return out.toString().trim();
    }

    static String risky(int n) throws Failure {
        if (n > 2) {
            throw new Failure("大きすぎる: " + n);
        }
        return "ok" + n;
    }

    static String tries(int n) {
        StringBuilder log = new StringBuilder();
        try {
            log.append(risky(n));
        } catch (Failure e) {
            log.append("捕捉 ").append(e.getMessage());
        } catch (RuntimeException e) {
            log.append("実行時");
        } finally {
            log.append(" 後始末");
        }
        try {
            Integer.parseInt("x");
        } catch (NumberFormatException | NullPointerException e) {
            // 無視する
        }
        return log.toString();
    }

    static <T> List<T> twice(List<T> items) {
        List<T> out = new ArrayList<>(items);
        out.addAll(items);
        return out;
    }

    static int lambdas() {
        Function<Integer, Integer> square = x -> {
            int y = x * x;
            return y;
        };
        List<Integer> numbers = List.of(1, 2, 3);
        int[] sum = {0};
        numbers.forEach(v -> {
            sum[0] += square.apply(v);
        });
        Runnable r = () -> System.out.println("ラムダ " + sum[0]);
        r.run();
        return sum[0];
    }

    static synchronized int guarded(Object lock) {
        int v;
        synchronized (lock) {
            v = 7;
        }
        return v;
    }

    public static void main(String[] args) {
        Counter c = new Counter(1);
        c.step(3);
        c.step(-1);
        System.out.println(Counter.NAME + " " + c.value());
        System.out.println(classify(-5) + classify(0) + classify(3) + classify(42));

        for (int d = 0; d < 8; d++) System.out.print(dayName(d) + " ");
        System.out.println();
        System.out.println(weight("小") + " " + weight("大") + " " + weight("?"));
        System.out.println("loops " + loops(9));
        System.out.println("grid " + grid());
        System.out.println(tries(1) + " / " + tries(5));
        System.out.println(twice(List.of("あ", "い")));
        System.out.println("lambdas " + lambdas());
        System.out.println("guarded " + guarded(new Object()));

        Counter.Limit limit = new Counter.Limit(3);
        System.out.println(limit.over(4) + " " + Counter.Limit.Deep.where());
        for (Level l : Level.values()) System.out.print(l.label() + Plain.B.ordinal());
        System.out.println();
        Shape s = new Square(2.0);
        System.out.println(s.describe());
        String text = """
            複数行の
              文字列
            """;
        System.out.print(text);
        // 内側の名前はこの中だけ
        {
            int inner = c.value() * 7;
            System.out.println("block " + inner);
        }
        /* 終了状態は数から決める */
        int status = (c.value() + calls) % 5;
        System.out.println("status " + status);
        System.exit(status);
    }
}
