// dynamic_cast remembered per dynamic type.
//
// Whether an object casts to T, and by which offset, depends only on its most-derived type and
// on where in it the source pointer points (an object can hold two bases of the source type), so
// each thread keeps a small direct-mapped table per T from that pair to the answer.
// A miss (a type not seen yet, or a slot another type took) asks dynamic_cast and keeps the
// answer. Lookups that walk every component over and over then cost a load and a compare each.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace type_cast_detail {
struct Slot {
  const std::type_info* type;
  std::ptrdiff_t depth;   // of the source pointer inside the whole object
  std::ptrdiff_t offset;  // from the source pointer to the T inside it, or kNoCast
};
inline constexpr std::ptrdiff_t kNoCast = PTRDIFF_MIN;
inline constexpr int kSlotBits = 6;

template <class T, class From>
struct Table {
  static inline thread_local Slot slots[1 << kSlotBits];
};

inline std::size_t SlotOf(const std::type_info* type) {
  return static_cast<std::size_t>(
      (reinterpret_cast<std::uintptr_t>(type) * UINT64_C(0x9E3779B97F4A7C15)) >> (64 - kSlotBits));
}
}  // namespace type_cast_detail

// Same answer as dynamic_cast<T*>(p).
template <class T, class From>
auto* CastTo(From* p) {
  using namespace type_cast_detail;
  using To = std::conditional_t<std::is_const_v<From>, const T, T>;
  static_assert(std::is_polymorphic_v<From>);
  if constexpr (std::is_base_of_v<T, From>) {
    return static_cast<To*>(p);
  } else {
    if (!p) return static_cast<To*>(nullptr);
    const std::type_info* type = &typeid(*p);
    const std::ptrdiff_t depth =
        reinterpret_cast<const char*>(p) - static_cast<const char*>(dynamic_cast<const void*>(p));
    Slot& s = Table<std::remove_cv_t<T>, std::remove_cv_t<From>>::slots[SlotOf(type)];
    if (s.type != type || s.depth != depth) {
      To* cast = dynamic_cast<To*>(p);
      s.type = type;
      s.depth = depth;
      s.offset =
          cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(p) : kNoCast;
    }
    if (s.offset == kNoCast) return static_cast<To*>(nullptr);
    using Byte = std::conditional_t<std::is_const_v<From>, const char, char>;
    return reinterpret_cast<To*>(reinterpret_cast<Byte*>(p) + s.offset);
  }
}
