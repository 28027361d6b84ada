/* 構文の見本: 取り込みと書き出しで振る舞いが変わらないことを確かめる */
#include <stdio.h>
#include <string.h>

#define LIMIT 10
// The parentheses around x matter: SQUARE(p.x + p.y) with 3 and 4 gives 7 * 7 = 49, where the bare
// text would give 3 + 4 * 3 + 4 = 19.
#define SQUARE(x) ((x) * (x))

struct point {
    int x;
    int y;
};

static int counter = 0; // 呼び出し回数

typedef int (*binary_op)(int, int);

static int add(int a, int b) { return a + b; }

/* 値を分類する */
static const char *classify(int value)
{
    // 負の数
    if (value < 0) {
        return "負";
    } else if (value == 0) {
        return "零";
    } else if (value < LIMIT) {
        return "小";
    } else {
        return "大";
    }
}

static int sum_to(int n)
{
    int total = 0;
    int i;
    for (i = 1; i <= n; i++) {
        // Multiples of 3 are left out: for n = 10 that is 55 - (3 + 6 + 9) = 37.
        if (i % 3 == 0)
            continue;
        total += i;
    }
    return total;
}

static int describe(char c)
{
    int kind = 0;
    switch (c) {
    case 'a':
    case 'e':
        kind = 1;
        break;
    // The braces give bonus its own scope, so the jump to default does not cross its
    // initialisation; 'z' yields 2 + 5 = 7.
    case 'z': {
        int bonus = 5;
        kind = 2 + bonus;
        break;
    }
    default:
        kind = 3;
    }
    return kind;
}

static int countdown(int from)
{
    int steps = 0;
    do {
        from--;
        steps++;
    } while (from > 0);
    // The do loop ran at least once, so steps is 1 or more and doubling passes 100. From 5 it goes
    // 10, 20, 40, 80, 160.
    while (1) {
        if (steps > 100)
            break;
        steps *= 2;
    }
    return steps;
}

static int find(const int *values, int n, int wanted)
{
    int i;
    for (i = 0; i < n; i++) {
        if (values[i] == wanted)
            goto found;
    }
    return -1;
// i still holds the index of the match: 2 for 13.
found:
    return i;
}

int main(void)
{
    struct point p = {3, 4};
    binary_op op = add;
    const int values[] = {5, 8, 13, 21};
    int r;
    counter++;
    printf("%s %s %s %s\n", classify(-2), classify(0), classify(4), classify(99));
    printf("sum=%d square=%d\n", sum_to(10), SQUARE(p.x + p.y));
    printf("kinds=%d%d%d\n", describe('a'), describe('z'), describe('q'));
    printf("countdown=%d op=%d\n", countdown(5), op(2, 3));
    printf("find=%d %d\n", find(values, 4, 13), find(values, 4, 7));
    if (strlen("日本語") > 3) {
        printf("UTF-8 の文字列: %s\n", "こんにちは");
    }
    /* 内側の名前はこの中だけ */
    {
        int inner = counter * 7;
        printf("block=%d\n", inner);
    }
    // counter is 1 here, so the exit status is 3.
    r = counter + 2;
    /* 終了コードも比べる */
    return r;
}
