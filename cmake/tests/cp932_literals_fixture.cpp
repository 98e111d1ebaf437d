// Literals of every kind the rewriting meets; compiled twice, the bytes must agree.
#include <cstdio>

const char kPlain[] = "プリンタとの通信に失敗しました"; // コメント "です" 'ア'
const char kEscapes[] = "\"エ\\\x41\101"
                        "ー1"
                        "～－￢∥";
const char kDigitsAfter[] = "不明0123";
const char kRaw[] = R"(ascii "only")";
const char8_t kUtf8[] = u8"日本語"; // kept UTF-8 by both compilers
const wchar_t kWideChar = L'あ';
const int kSeparated = 1'000'000;
const char kCharacter = 'x';
/* "ア" in a block comment, and a lone ' quote */
const char kAfter[] = "残り";

int main() {
    std::printf("%s%s%s%s%s%d%c%s%d\n", kPlain, kEscapes, kDigitsAfter, kRaw,
                reinterpret_cast<const char*>(kUtf8), kSeparated, kCharacter, kAfter,
                static_cast<int>(kWideChar));
}
