// The chained assignment d = c = a; of chapter 3's forms. Right, it prints 1
// (c = a gives back c itself), then c's and d's values, a's, then a's, c's and
// d's first values once c and d are changed: each has a block of its own.
#include OWNER_HEADER

#include <iostream>

int main() {
    Owner a;
    for (int i = 0; i < 3; ++i) {
        a.block[i] = 7 + i;
    }
    Owner c;
    Owner d;
    Owner const* const assigned = &(c = a);
    std::cout << (assigned == &c) << std::endl;
    d = c = a;
    std::cout << c.block[0] << ' ' << c.block[1] << ' ' << c.block[2] << ' ' << d.block[0] << ' '
              << d.block[1] << ' ' << d.block[2] << std::endl;
    c.block[0] = 1;
    d.block[0] = 2;
    std::cout << a.block[0] << ' ' << c.block[0] << ' ' << d.block[0] << std::endl;
}
