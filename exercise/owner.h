// Chapter 5's exercise: write Owner's copy constructor and copy assignment
// here, in place of the compiler's, then run ctest --preset dev -L exercise.
#pragma once

#include <iostream>

// Allocates a block when it is made and frees it when it ends.
struct Owner {
    int* block = new int[3]{};
    ~Owner() { delete[] block; }
};
