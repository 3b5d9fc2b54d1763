// Small ownership helpers used across the data model.
#pragma once

#include <cstdlib>

// Deletes the object (through its virtual destructor) and nulls the variable.
template <class T>
void SafeDelete(T*& p) {
  if (p) {
    delete p;
    p = nullptr;
  }
}

// Frees a block from malloc and nulls the variable.
template <class T>
void FreeAndNull(T*& p) {
  if (p) {
    std::free(p);
    p = nullptr;
  }
}
