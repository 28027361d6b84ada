// 構文の見本 (C++): 取り込みと書き出しで振る舞いが変わらないことを確かめる
#include <iostream>
#include <string>
#include <vector>

namespace shapes {
class Counter {
public:
    explicit Counter(int start) : count_(start) {}
    int step(int by) {
        // A step of zero or less takes off exactly 1, whatever its size. From 1, the steps 3, -1,
        // 4 give 4, 3, 7.
        if (by > 0) {
            count_ += by;
        } else {
            count_ -= 1;
        }
        return count_;
    }
    int value() const { return count_; }

private:
    int count_;
};
}  // namespace shapes

// 型を問わない最大値
template <typename T>
T largest(T a, T b)
{
    if (a < b) {
        return b;
    }
    return a;
}

template <typename T> class Box {
public:
    explicit Box(T v) : value_(v) {}
    T get() const { return value_; }

private:
    T value_;
};

// 種類を返す
static std::string classify(int value)
{
    if (value < 0) {
        return "負";
    } else if (value == 0) {
        return "零";
    } else {
        return "正";
    }
}

int main()
{
    shapes::Counter c(1);
    std::vector<int> values = {3, -1, 4};
    int total = 0;
    for (int v : values) {
        total += c.step(v);
    }
    // total is 4 + 3 + 7 = 14, and 14 % 4 = 2, so the default branch prints "other 14".
    switch (total % 4) {
    case 0:
        std::cout << "zero" << std::endl;
        break;
    default:
        std::cout << "other " << total << std::endl;
    }
    auto twice = [](int x) { return x * 2; };
    std::cout << classify(-3) << classify(0) << classify(twice(2)) << std::endl;
    try {
        // The explicit std::string is what the first handler matches; a bare literal would be a
        // const char* and end in catch (...).
        throw std::string("例外");
    } catch (const std::string& e) {
        std::cout << e << std::endl;
    } catch (...) {
        // 他の例外は無視する
    }
    // 内側の名前はこの中だけ
    {
        int inner = total * 7;
        std::cout << "block " << inner << std::endl;
    }
    Box<int> box(largest(3, 9));
    // Without the explicit type, T would be const char* and the comparison would order addresses
    // instead of text.
    std::cout << "box " << box.get() << " " << largest<std::string>("あ", "い") << std::endl;
    // The counter ends at 7, so the exit status is 2.
    return c.value() % 5;
}
