// The chained assignment d = c = a; of chapter 5's forms, after a copy b and
// an assignment c of a. Right, it prints 0 0 1 (neither b nor c holds a's
// block, and c = a gives back c itself), then b's, c's and d's values, a's,
// then a's, c's and d's first values once c and d are changed: each has a
// block of its own. Blocks are compared by the address of their first value, which a
// std::vector has too.
#include OWNER_HEADER

#include <initializer_list>
#include <iostream>

int main() {
    Owner a;
    for (int i = 0; i < 3; ++i) {
        a.block[i] = 7 + i;
    }
    Owner b = a;
    Owner c;
    Owner const* const assigned = &(c = a);
    std::cout << (&b.block[0] == &a.block[0]) << ' ' << (&c.block[0] == &a.block[0]) << ' '
              << (assigned == &c) << std::endl;
    Owner d;
    d = c = a;
    for (Owner const* owner : {&b, &c, &d}) {
        std::cout << (owner == &b ? "" : " ") << owner->block[0] << ' ' << owner->block[1] << ' '
                  << owner->block[2];
    }
    std::cout << std::endl;
    c.block[0] = 1;
    d.block[0] = 2;
    std::cout << a.block[0] << ' ' << c.block[0] << ' ' << d.block[0] << std::endl;
}
