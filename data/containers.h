// Vectors, lists and shared pointers with checked access.
//
// An index outside a container is an internal inconsistency of the program:
// the fact is logged, the error stop is set so that no project file is written
// any more, and the program is asked to close.  The accessor then hands back
// a harmless element so the caller can finish its step without touching
// memory outside the container.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <list>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/record.h"
#include "data/record_arena.h"

// Logs "err V[%d] ( %d , %d )" (vector) or "err L[%d] ( %d , %d )" (list) with
// the index, size and element size, sets the error stop and asks the program
// to close.  `registry` selects the close of the record base's registries.
void CheckedAccessFailed(char kind, long long index, long long size, int elementSize,
                         bool registry = false);

namespace container_detail {
// The harmless element handed back by a failed access when there is no
// element 0 to return.  One per element type, made on first use.
template <class T>
T& FallbackElement() {
  static T* element = new T();  // lives until exit; never touched by others
  return *element;
}

template <class T>
constexpr bool kIsRecord = std::is_base_of_v<cRecord, T>;

template <class T>
void ReadElement(T& element, cRecordFile* file) {
  if constexpr (kIsRecord<T>) {
    element.Read(file);
  } else {
    static_assert(std::is_trivially_copyable_v<T>, "plain list elements are stored as bytes");
    file->Read(&element, sizeof(T));
  }
}

template <class T>
void WriteElement(T& element, cRecordFile* file) {
  if constexpr (kIsRecord<T>) {
    element.Write(file);
  } else {
    file->Write(&element, sizeof(T));
  }
}

// The fewest bytes one stored element can take: a record's base part holds at
// least its two counts.
template <class T>
constexpr std::uint64_t kMinStoredBytes = kIsRecord<T> ? 8 : sizeof(T);
}  // namespace container_detail

// A record list, one pointer wide: the pointer leads to a block holding the
// size, the capacity and the elements, and an empty list that never held an
// element has no block at all.  Records hold several lists each, and a stage
// holds a quarter of a million cells, so the width of an empty list counts.
// The block comes from the record allocator (the arena while a stage is
// read, data/record_arena.h).  The interface is the standard vector's, plus
// the checked accessors.
template <class T>
class cVector {
 public:
  using value_type = T;
  using allocator_type = cRecordAllocator<T>;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  cVector() noexcept = default;
  explicit cVector(size_type count) { resize(count); }
  cVector(size_type count, const T& value) { assign(count, value); }
  template <class It, class = std::enable_if_t<!std::is_integral_v<It>>>
  cVector(It first, It last) {
    assign(first, last);
  }
  cVector(std::initializer_list<T> list) { assign(list.begin(), list.end()); }
  cVector(const cVector& other) { assign(other.begin(), other.end()); }
  // Moving takes the other's block, leaving it empty: a record holding lists
  // moves them with it, and a grid of records grows by moving its cells, not
  // copying them.
  cVector(cVector&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
  ~cVector() { Release(); }

  cVector& operator=(cVector&& other) noexcept {
    if (this != &other) {
      Release();
      m_block = other.m_block;
      other.m_block = nullptr;
    }
    return *this;
  }
  // Copying assigns element by element over the elements already there, so a
  // record's own lists keep their memory where they can.
  cVector& operator=(const cVector& other) {
    if (this != &other) {
      resize(other.size());
      for (size_type i = 0; i < other.size(); ++i) (*this)[i] = other[i];
    }
    return *this;
  }
  cVector& operator=(std::initializer_list<T> list) {
    assign(list.begin(), list.end());
    return *this;
  }

  // ---- the standard vector's interface -------------------------------------
  size_type size() const noexcept { return m_block ? m_block->size : 0; }
  size_type capacity() const noexcept { return m_block ? m_block->capacity : 0; }
  bool empty() const noexcept { return size() == 0; }
  size_type max_size() const noexcept { return kMaxCount; }
  allocator_type get_allocator() const noexcept { return {}; }

  T* data() noexcept { return m_block ? Elements() : nullptr; }
  const T* data() const noexcept { return m_block ? Elements() : nullptr; }
  iterator begin() noexcept { return data(); }
  iterator end() noexcept { return data() + size(); }
  const_iterator begin() const noexcept { return data(); }
  const_iterator end() const noexcept { return data() + size(); }
  const_iterator cbegin() const noexcept { return begin(); }
  const_iterator cend() const noexcept { return end(); }
  reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
  reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }

  T& operator[](size_type i) noexcept { return Elements()[i]; }
  const T& operator[](size_type i) const noexcept { return Elements()[i]; }
  T& at(size_type i) {
    if (i >= size()) throw std::out_of_range("cVector::at");
    return Elements()[i];
  }
  const T& at(size_type i) const { return const_cast<cVector*>(this)->at(i); }
  T& front() noexcept { return Elements()[0]; }
  const T& front() const noexcept { return Elements()[0]; }
  T& back() noexcept { return Elements()[size() - 1]; }
  const T& back() const noexcept { return Elements()[size() - 1]; }

  void reserve(size_type count) {
    if (count > capacity()) Reallocate(count);
  }
  void shrink_to_fit() {
    if (capacity() == size()) return;
    if (empty()) {
      Release();
    } else {
      Reallocate(size());
    }
  }
  void clear() noexcept {
    if (!m_block) return;
    std::destroy_n(Elements(), m_block->size);
    m_block->size = 0;
  }
  void resize(size_type count) {
    const size_type old = size();
    if (count <= old) {
      Shrink(count);
      return;
    }
    if (count > capacity()) Reallocate(GrownCapacity(count - old));
    T* elements = Elements();
    for (size_type i = old; i < count; ++i) {
      ::new (static_cast<void*>(elements + i)) T();
      m_block->size = static_cast<std::uint32_t>(i + 1);
    }
  }
  void resize(size_type count, const T& value) {
    const size_type old = size();
    if (count <= old) {
      Shrink(count);
      return;
    }
    const T copy(value);  // value may be one of the elements moved below
    if (count > capacity()) Reallocate(GrownCapacity(count - old));
    T* elements = Elements();
    for (size_type i = old; i < count; ++i) {
      ::new (static_cast<void*>(elements + i)) T(copy);
      m_block->size = static_cast<std::uint32_t>(i + 1);
    }
  }
  void assign(size_type count, const T& value) {
    const T copy(value);
    clear();
    resize(count, copy);
  }
  template <class It, class = std::enable_if_t<!std::is_integral_v<It>>>
  void assign(It first, It last) {
    cVector fresh;
    if constexpr (std::is_base_of_v<std::forward_iterator_tag,
                                    typename std::iterator_traits<It>::iterator_category>) {
      fresh.reserve(static_cast<size_type>(std::distance(first, last)));
    }
    for (; first != last; ++first) fresh.emplace_back(*first);
    if (fresh.size() <= capacity()) {
      // Keeps the block (and its arena origin) when the new elements fit.
      clear();
      T* elements = Elements();
      for (size_type i = 0; i < fresh.size(); ++i) {
        ::new (static_cast<void*>(elements + i)) T(std::move(fresh[i]));
        m_block->size = static_cast<std::uint32_t>(i + 1);
      }
    } else {
      swap(fresh);
    }
  }
  void assign(std::initializer_list<T> list) { assign(list.begin(), list.end()); }

  template <class... Args>
  T& emplace_back(Args&&... args) {
    const size_type old = size();
    if (old < capacity()) {
      T* slot = Elements() + old;
      ::new (static_cast<void*>(slot)) T(std::forward<Args>(args)...);
      ++m_block->size;
      return *slot;
    }
    // The new element is made in the new block before the old elements move,
    // as the arguments may refer to one of them.
    Header* grown = Allocate(GrownCapacity(1));
    T* elements = ElementsOf(grown);
    try {
      ::new (static_cast<void*>(elements + old)) T(std::forward<Args>(args)...);
    } catch (...) {
      Free(grown);
      throw;
    }
    try {
      MoveInto(grown);
    } catch (...) {
      elements[old].~T();
      Free(grown);
      throw;
    }
    ++m_block->size;
    return elements[old];
  }
  void push_back(const T& value) { emplace_back(value); }
  void push_back(T&& value) { emplace_back(std::move(value)); }
  void pop_back() noexcept { Shrink(size() - 1); }

  template <class... Args>
  iterator emplace(const_iterator position, Args&&... args) {
    const auto index = static_cast<size_type>(position - begin());
    emplace_back(std::forward<Args>(args)...);
    std::rotate(begin() + index, end() - 1, end());
    return begin() + index;
  }
  iterator insert(const_iterator position, const T& value) { return emplace(position, value); }
  iterator insert(const_iterator position, T&& value) { return emplace(position, std::move(value)); }
  iterator insert(const_iterator position, size_type count, const T& value) {
    const auto index = static_cast<size_type>(position - begin());
    const T copy(value);
    const size_type old = size();
    reserve(old + count);
    for (size_type i = 0; i < count; ++i) emplace_back(copy);
    std::rotate(begin() + index, begin() + old, end());
    return begin() + index;
  }
  template <class It, class = std::enable_if_t<!std::is_integral_v<It>>>
  iterator insert(const_iterator position, It first, It last) {
    const auto index = static_cast<size_type>(position - begin());
    cVector added(first, last);  // the range may lie in this vector
    const size_type old = size();
    reserve(old + added.size());
    for (T& e : added) emplace_back(std::move(e));
    std::rotate(begin() + index, begin() + old, end());
    return begin() + index;
  }
  iterator insert(const_iterator position, std::initializer_list<T> list) {
    return insert(position, list.begin(), list.end());
  }

  iterator erase(const_iterator position) { return erase(position, position + 1); }
  iterator erase(const_iterator first, const_iterator last) {
    const auto index = static_cast<size_type>(first - begin());
    if (first == last) return begin() + index;
    T* from = begin() + index;
    T* tail = begin() + (last - begin());
    T* newEnd = std::move(tail, end(), from);
    Shrink(static_cast<size_type>(newEnd - begin()));
    return begin() + index;
  }

  void swap(cVector& other) noexcept { std::swap(m_block, other.m_block); }
  friend void swap(cVector& a, cVector& b) noexcept { a.swap(b); }

  friend bool operator==(const cVector& a, const cVector& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }
  friend bool operator!=(const cVector& a, const cVector& b) { return !(a == b); }

  // ---- checked access and the record file form ------------------------------
  int GetSize() const { return static_cast<int>(size()); }

  T& At(int index) {
    if (index >= 0 && static_cast<size_type>(index) < size()) return (*this)[static_cast<size_type>(index)];
    CheckedAccessFailed('V', index, static_cast<long long>(size()), static_cast<int>(sizeof(T)));
    if (empty()) return container_detail::FallbackElement<T>();
    return (*this)[0];
  }
  const T& At(int index) const { return const_cast<cVector*>(this)->At(index); }

  // Every element set to `value`; returns the count.
  int Fill(const T& value) {
    for (auto& e : *this) e = value;
    return GetSize();
  }

  // Appends when index is not below the size, else inserts before element index.
  iterator Insert(int index, const T& element) {
    if (index < 0 || static_cast<size_type>(index) >= size()) {
      push_back(element);
      return end() - 1;
    }
    return insert(begin() + index, element);
  }

  // Removes `count` elements at index one at a time; 0 as soon as index is not
  // below the shrinking size (what was removed so far stays removed).
  int Erase(int index, int count) {
    for (int i = 0; i < count; ++i) {
      if (index < 0 || static_cast<size_type>(index) >= size()) return 0;
      erase(begin() + index);
    }
    return 1;
  }

  // Empties the vector, then appends `count` default elements.
  void Recreate(int count) {
    clear();
    if (count > 0) resize(static_cast<size_type>(count));
  }

  // u32 count; a count of 0 or below leaves the vector as it was; otherwise the
  // vector is resized to the count (elements kept up to it) and each element
  // reads itself.  A count larger than the file can hold marks it damaged.
  void Read(cRecordFile* file) {
    std::uint32_t stored = 0;
    if (!file->ReadU32(stored)) return;
    const auto count = static_cast<std::int32_t>(stored);
    if (count <= 0) return;
    if (!file->CanHold(static_cast<std::uint64_t>(count), container_detail::kMinStoredBytes<T>)) return;
    resize(static_cast<size_type>(count));
    for (int i = 0; i < count && !file->Damaged(); ++i) container_detail::ReadElement(At(i), file);
  }

  void Write(cRecordFile* file) {
    file->WriteU32(static_cast<std::uint32_t>(size()));
    for (auto& e : *this) container_detail::WriteElement(e, file);
  }

 private:
  struct Header {
    std::uint32_t size;
    std::uint32_t capacity;
  };
  // The elements start after the header, at their own alignment.
  static constexpr size_type HeadBytes() { return alignof(T) > sizeof(Header) ? alignof(T) : sizeof(Header); }
  static constexpr size_type kMaxCount = 0xFFFFFFFFu;
  static size_type BlockBytes(size_type capacity) { return HeadBytes() + capacity * sizeof(T); }

  static T* ElementsOf(Header* block) {
    if (block == nullptr) return nullptr;  // an empty vector has no block: no offset from null
    return std::launder(reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(block) + HeadBytes()));
  }
  T* Elements() const noexcept { return ElementsOf(m_block); }

  static Header* Allocate(size_type capacity) {
    if (capacity > kMaxCount || capacity > (std::numeric_limits<size_type>::max() - HeadBytes()) / sizeof(T))
      throw std::length_error("cVector");
    void* memory = record_arena::Allocate(BlockBytes(capacity));
    return ::new (memory) Header{0, static_cast<std::uint32_t>(capacity)};
  }
  static void Free(Header* block) noexcept { record_arena::Deallocate(block, BlockBytes(block->capacity)); }

  // The standard vector's growth: at least double, at least what is asked.
  size_type GrownCapacity(size_type added) const {
    const size_type old = size();
    if (added > kMaxCount - old) throw std::length_error("cVector");
    const size_type grown = old + std::max(old, added);
    return std::min(grown, kMaxCount);
  }

  // Moves the elements into `grown` (which may already hold a new element
  // past them), frees the old block and keeps `grown`.  Elements whose move
  // may throw are copied, so a failure leaves the list as it was (the
  // caller then frees `grown`).
  void MoveInto(Header* grown) {
    if (m_block) {
      const size_type count = m_block->size;
      T* from = Elements();
      T* to = ElementsOf(grown);
      size_type made = 0;
      try {
        for (; made < count; ++made) ::new (static_cast<void*>(to + made)) T(std::move_if_noexcept(from[made]));
      } catch (...) {
        std::destroy_n(to, made);
        throw;
      }
      std::destroy_n(from, count);
      grown->size = static_cast<std::uint32_t>(count);
      Free(m_block);
    }
    m_block = grown;
  }
  void Reallocate(size_type capacity) {
    Header* grown = Allocate(capacity);
    try {
      MoveInto(grown);
    } catch (...) {
      Free(grown);
      throw;
    }
  }

  void Shrink(size_type count) noexcept {
    if (!m_block || count >= m_block->size) return;
    std::destroy(Elements() + count, Elements() + m_block->size);
    m_block->size = static_cast<std::uint32_t>(count);
  }
  void Release() noexcept {
    if (!m_block) return;
    std::destroy_n(Elements(), m_block->size);
    Free(m_block);
    m_block = nullptr;
  }

  Header* m_block = nullptr;
};

// Removes element `index`; 1 when it was there.
template <class T>
int EraseAt(cVector<T>& v, int index) {
  if (index < 0 || index >= v.GetSize()) return 0;
  v.erase(v.begin() + index);
  return 1;
}

template <class T>
class cList : public std::list<T> {
 public:
  using Base = std::list<T>;
  using Base::Base;

  int GetSize() const { return static_cast<int>(Base::size()); }

  T& At(int index) {
    if (index >= 0 && static_cast<size_t>(index) < Base::size()) {
      auto it = Base::begin();
      for (int i = 0; i < index; ++i) ++it;
      return *it;
    }
    CheckedAccessFailed('L', index, static_cast<long long>(Base::size()), static_cast<int>(sizeof(T)));
    return container_detail::FallbackElement<T>();
  }
};

// Shared ownership of a record (the movement, shot and condition list of a
// command; palette entries on the editor's clipboard).  One pointer wide: the
// count of owners lives in the block beside the record, and the block comes
// from the record allocator (the arena while a stage is read).  A command
// holds three of these, so their width counts in a stage of a quarter
// million cells.
template <class T>
class cShared {
 public:
  cShared() = default;
  cShared(const cShared& other) noexcept : m_block(other.m_block) {
    if (m_block) m_block->owners.fetch_add(1, std::memory_order_relaxed);
  }
  cShared(cShared&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
  cShared& operator=(const cShared& other) noexcept {
    cShared(other).Swap(*this);
    return *this;
  }
  cShared& operator=(cShared&& other) noexcept {
    cShared(std::move(other)).Swap(*this);
    return *this;
  }
  ~cShared() { Reset(); }

  int Create() {
    cRecordAllocator<Block> allocator;
    Block* block = allocator.allocate(1);
    try {
      ::new (static_cast<void*>(block)) Block();
    } catch (...) {
      allocator.deallocate(block, 1);
      throw;
    }
    Reset();
    m_block = block;
    return 1;
  }
  T* Get() const { return m_block ? &m_block->value : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return m_block->value; }
  explicit operator bool() const { return m_block != nullptr; }
  void Reset() {
    Block* block = m_block;
    m_block = nullptr;
    if (block && block->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      block->~Block();
      cRecordAllocator<Block>().deallocate(block, 1);
    }
  }
  long UseCount() const { return m_block ? m_block->owners.load(std::memory_order_relaxed) : 0; }

  // u32 presence flag, then the record when it is non-zero.
  void Read(cRecordFile* file) {
    std::uint32_t present = 0;
    if (!file->ReadU32(present)) return;
    if (present != 0) {
      Reset();
      Create();
      m_block->value.Read(file);
    } else {
      Reset();
    }
  }
  void Write(cRecordFile* file) {
    if (m_block) {
      file->WriteU32(1);
      m_block->value.Write(file);
    } else {
      file->WriteU32(0);
    }
  }

  // Both empty: equal; one empty: unequal; else the records' own equality.
  bool operator==(const cShared& other) const {
    if (!m_block || !other.m_block) return !m_block && !other.m_block;
    return m_block->value == other.m_block->value;
  }
  bool operator!=(const cShared& other) const { return !(*this == other); }

 private:
  struct Block {
    std::atomic<long> owners{1};
    T value{};
  };
  void Swap(cShared& other) noexcept { std::swap(m_block, other.m_block); }

  Block* m_block = nullptr;
};

// ---- list members of records -------------------------------------------------
template <class V>
void cRecord::ReadList(V& list, cRecordFile* file) {
  using T = typename V::value_type;
  std::uint32_t count = 0;
  if (!file->ReadU32(count)) return;
  list.clear();
  if (!file->CanHold(count, container_detail::kMinStoredBytes<T>)) return;
  list.resize(count);
  for (auto& e : list) {
    if (file->Damaged()) break;
    container_detail::ReadElement(e, file);
  }
}

template <class V>
void cRecord::WriteList(V& list, cRecordFile* file) {
  file->WriteU32(static_cast<std::uint32_t>(list.size()));
  for (auto& e : list) container_detail::WriteElement(e, file);
}

// An integer between a and b inclusive, in either order, from the program's
// own 15-bit generator (0..32767).
int RandomRange(int a, int b);
// The program's generator: seeded per play in the game so replays repeat.
void SeedRandom(std::uint32_t seed);
int Random15();
