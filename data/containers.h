// Vectors, lists and shared pointers with checked access.
//
// An index outside a container is an internal inconsistency of the program:
// the fact is logged, the error stop is set so that no project file is written
// any more, and the program is asked to close.  The accessor then hands back
// a harmless element so the caller can finish its step without touching
// memory outside the container.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <list>
#include <new>
#include <utility>
#include <type_traits>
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

// A record list: a vector whose memory may come from the record arena
// (data/record_arena.h).
template <class T>
class cVector : public std::vector<T, cRecordAllocator<T>> {
 public:
  using Base = std::vector<T, cRecordAllocator<T>>;
  using Base::Base;
  cVector() = default;
  cVector(const cVector&) = default;
  // Moving takes the other's elements and memory (the allocator is
  // stateless), leaving it empty: a record holding lists moves them with
  // it, and a grid of records grows by moving its cells, not copying them.
  cVector(cVector&&) noexcept = default;
  cVector& operator=(cVector&&) noexcept = default;
  cVector& operator=(const cVector& other) {
    if (this != &other) {
      Base::resize(other.size());
      for (size_t i = 0; i < other.size(); ++i) (*this)[i] = other[i];
    }
    return *this;
  }

  int GetSize() const { return static_cast<int>(Base::size()); }

  T& At(int index) {
    if (index >= 0 && static_cast<size_t>(index) < Base::size()) return (*this)[static_cast<size_t>(index)];
    CheckedAccessFailed('V', index, static_cast<long long>(Base::size()), static_cast<int>(sizeof(T)));
    if (Base::empty()) return container_detail::FallbackElement<T>();
    return (*this)[0];
  }
  const T& At(int index) const { return const_cast<cVector*>(this)->At(index); }

  // Every element set to `value`; returns the count.
  int Fill(const T& value) {
    for (auto& e : *this) e = value;
    return GetSize();
  }

  // Appends when index is not below the size, else inserts before element index.
  typename Base::iterator Insert(int index, const T& element) {
    if (index < 0 || static_cast<size_t>(index) >= Base::size()) {
      Base::push_back(element);
      return Base::end() - 1;
    }
    return Base::insert(Base::begin() + index, element);
  }

  // Removes `count` elements at index one at a time; 0 as soon as index is not
  // below the shrinking size (what was removed so far stays removed).
  int Erase(int index, int count) {
    for (int i = 0; i < count; ++i) {
      if (index < 0 || static_cast<size_t>(index) >= Base::size()) return 0;
      Base::erase(Base::begin() + index);
    }
    return 1;
  }

  // Empties the vector, then appends `count` default elements.
  void Recreate(int count) {
    Base::clear();
    if (count > 0) Base::resize(static_cast<size_t>(count));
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
    Base::resize(static_cast<size_t>(count));
    for (int i = 0; i < count && !file->Damaged(); ++i) container_detail::ReadElement(At(i), file);
  }

  void Write(cRecordFile* file) {
    file->WriteU32(static_cast<std::uint32_t>(Base::size()));
    for (auto& e : *this) container_detail::WriteElement(e, file);
  }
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
