// The runs of chapter 5's task: a copy, an assignment and an assignment to
// itself, then a change of each copy. Right, it prints 7 7 7, then 7 8 9.
#include OWNER_HEADER

#include <iostream>

int main() {
    Owner a;
    a.block[0] = 7;
    Owner b = a; // a copy
    Owner c;
    c = a; // an assignment
    a = a; // an assignment to itself
    std::cout << a.block[0] << ' ' << b.block[0] << ' ' << c.block[0] << std::endl;
    b.block[0] = 8;
    c.block[0] = 9;
    std::cout << a.block[0] << ' ' << b.block[0] << ' ' << c.block[0] << std::endl;
}
