/*
 * Describes level records as compile-time tables, so generic code can fill, walk or write a record
 * it holds only as a void pointer. MakeField derives a field's kind from its C++ type and, for a
 * nested record or a list, links to that record's descriptor through RecordOf. A walk starts at
 * kReadData, calls member with the record's address to reach a field, and follows record into
 * objects and list elements. The definitions run from the leaf records up to ReadData, because a
 * table can link only to a descriptor specialised above it.
 */
#pragma once
// Internal to src/game/level: one member table per record type, shared by the
// parser (name matching, filling) and the validator (walking every float), so a
// field added to a record is parsed and checked once it is listed here.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/level/LevelRecords.h"

namespace game::level_schema {

// The kind tells a walker what the address from member points at: a float, an std::int32_t, a
// bool, a record, or a std::vector of records. A cast that disagrees with the kind is undefined
// behaviour.
enum class FieldKind : std::uint8_t { Float, Int32, Bool, Object, Array };

struct RecordDesc;

struct FieldDesc {
  std::string_view name;         // JSON member name == C++ field name
  FieldKind kind;
  // Null for Float, Int32 and Bool, so test kind before following it.
  const RecordDesc* record;      // Object: the member's type; Array: the element type
  void* (*member)(void* owner);  // address of this field inside its owner
};

// Type-erased operations on one record type T and on std::vector<T>.
struct RecordDesc {
  // Views a k...Fields array without owning it; those arrays have static storage, so the view
  // stays valid.
  std::span<const FieldDesc> fields;
  void (*reset)(void* record);
  // The address holds until the next append to the same list, which may move the elements as the
  // vector grows.
  void* (*append)(void* list);  // emplaces a default T, returns its address
  void (*clear)(void* list);
  // The list operations sit in the element's descriptor, not the owner's: the length of Balls
  // comes from kBall.size, given the address of the vector.
  std::size_t (*size)(const void* list);
  const void* (*at)(const void* list, std::size_t index);
};

// Splits a pointer to member into its class and its type: &BallData::Radius gives BallData and
// float.
template <class M>
struct MemberTraits;
template <class C, class T>
struct MemberTraits<T C::*> {
  using Owner = C;
  using Type = T;
};

// Tells a list from a nested record. Element exists only when value is true, so it may be read
// only in that branch.
template <class T>
struct VectorTraits : std::false_type {};
template <class E>
struct VectorTraits<std::vector<E>> : std::true_type {
  using Element = E;
};

// Specialised below, after each record's table; an unlisted type is incomplete.
template <class T>
struct RecordOf;

// With the pointer to member as a template argument, each field gets a plain function with no
// captured state, whose address fits in FieldDesc. The cast is unchecked: owner must point at an
// Owner.
template <auto M>
void* MemberOf(void* owner) {
  using Owner = typename MemberTraits<decltype(M)>::Owner;
  return &(static_cast<Owner*>(owner)->*M);
}

// The last branch takes whatever is not a scalar or a vector to be a nested record. A member of an
// unlisted type, such as double or std::string, therefore stops the build at RecordOf instead of
// being left out silently.
template <auto M>
constexpr FieldDesc MakeField(std::string_view name) {
  using T = typename MemberTraits<decltype(M)>::Type;
  if constexpr (std::is_same_v<T, float>) {
    return {name, FieldKind::Float, nullptr, &MemberOf<M>};
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return {name, FieldKind::Int32, nullptr, &MemberOf<M>};
  } else if constexpr (std::is_same_v<T, bool>) {
    return {name, FieldKind::Bool, nullptr, &MemberOf<M>};
  } else if constexpr (VectorTraits<T>::value) {
    return {name, FieldKind::Array, RecordOf<typename VectorTraits<T>::Element>::value, &MemberOf<M>};
  } else {
    return {name, FieldKind::Object, RecordOf<T>::value, &MemberOf<M>};
  }
}

// Restores the initialisers and also empties the record's vectors, as a fresh T holds empty ones.
template <class T>
void ResetRecord(void* record) {
  *static_cast<T*>(record) = T{};
}
template <class T>
void* AppendRecord(void* list) {
  return &static_cast<std::vector<T>*>(list)->emplace_back();
}
template <class T>
void ClearList(void* list) {
  static_cast<std::vector<T>*>(list)->clear();
}
template <class T>
std::size_t ListSize(const void* list) {
  return static_cast<const std::vector<T>*>(list)->size();
}
// The index is not checked; it must be below what ListSize returns for the same list.
template <class T>
const void* ListAt(const void* list, std::size_t index) {
  return &(*static_cast<const std::vector<T>*>(list))[index];
}

// Nothing ties fields to T: a table listing another record's members would compile and then
// address the wrong memory.
template <class T>
constexpr RecordDesc MakeRecord(std::span<const FieldDesc> fields) {
  return {fields, &ResetRecord<T>, &AppendRecord<T>, &ClearList<T>, &ListSize<T>, &ListAt<T>};
}

// The member name is spelled once, so the JSON key cannot drift from the field.
#define DROVIX_LEVEL_FIELD(Type, Member) MakeField<&Type::Member>(#Member)

// Table order shows in results: FormatLevel writes members in this order, and ValidateLevel names
// the first non-finite value it meets in it. An entry expands to MakeField<&LVec3::x>("x").
inline constexpr FieldDesc kVec3Fields[] = {
    DROVIX_LEVEL_FIELD(LVec3, x), DROVIX_LEVEL_FIELD(LVec3, y), DROVIX_LEVEL_FIELD(LVec3, z)};
inline constexpr RecordDesc kVec3 = MakeRecord<LVec3>(kVec3Fields);
// Has to stand before the first table with an LVec3 member, since MakeField reads
// RecordOf<LVec3>::value there.
template <>
struct RecordOf<LVec3> {
  static constexpr const RecordDesc* value = &kVec3;
};

inline constexpr FieldDesc kVec2Fields[] = {DROVIX_LEVEL_FIELD(LVec2, x), DROVIX_LEVEL_FIELD(LVec2, y)};
inline constexpr RecordDesc kVec2 = MakeRecord<LVec2>(kVec2Fields);
template <>
struct RecordOf<LVec2> {
  static constexpr const RecordDesc* value = &kVec2;
};

inline constexpr FieldDesc kColorFields[] = {
    DROVIX_LEVEL_FIELD(ColorData, r), DROVIX_LEVEL_FIELD(ColorData, g),
    DROVIX_LEVEL_FIELD(ColorData, b), DROVIX_LEVEL_FIELD(ColorData, a)};
inline constexpr RecordDesc kColor = MakeRecord<ColorData>(kColorFields);
template <>
struct RecordOf<ColorData> {
  static constexpr const RecordDesc* value = &kColor;
};

// Points becomes an Array linked to kVec3, while Id becomes an Int32 with a null record.
inline constexpr FieldDesc kPointFields[] = {DROVIX_LEVEL_FIELD(point, Points), DROVIX_LEVEL_FIELD(point, Id)};
inline constexpr RecordDesc kPoint = MakeRecord<point>(kPointFields);
template <>
struct RecordOf<point> {
  static constexpr const RecordDesc* value = &kPoint;
};

inline constexpr FieldDesc kBallFields[] = {
    DROVIX_LEVEL_FIELD(BallData, Position), DROVIX_LEVEL_FIELD(BallData, Radius),
    DROVIX_LEVEL_FIELD(BallData, Color), DROVIX_LEVEL_FIELD(BallData, Enabled)};
inline constexpr RecordDesc kBall = MakeRecord<BallData>(kBallFields);
template <>
struct RecordOf<BallData> {
  static constexpr const RecordDesc* value = &kBall;
};

inline constexpr FieldDesc kBombFields[] = {DROVIX_LEVEL_FIELD(BombData, Position),
                                            DROVIX_LEVEL_FIELD(BombData, Radius)};
inline constexpr RecordDesc kBomb = MakeRecord<BombData>(kBombFields);
template <>
struct RecordOf<BombData> {
  static constexpr const RecordDesc* value = &kBomb;
};

inline constexpr FieldDesc kSpikeFields[] = {DROVIX_LEVEL_FIELD(Spike, Position), DROVIX_LEVEL_FIELD(Spike, Bounds)};
inline constexpr RecordDesc kSpike = MakeRecord<Spike>(kSpikeFields);
template <>
struct RecordOf<Spike> {
  static constexpr const RecordDesc* value = &kSpike;
};

inline constexpr FieldDesc kFinishFields[] = {DROVIX_LEVEL_FIELD(FinishData, Position),
                                              DROVIX_LEVEL_FIELD(FinishData, Bounds),
                                              DROVIX_LEVEL_FIELD(FinishData, Color)};
inline constexpr RecordDesc kFinish = MakeRecord<FinishData>(kFinishFields);
template <>
struct RecordOf<FinishData> {
  static constexpr const RecordDesc* value = &kFinish;
};

inline constexpr FieldDesc kChallengeFields[] = {DROVIX_LEVEL_FIELD(ChallengeData, ChallengeType),
                                                 DROVIX_LEVEL_FIELD(ChallengeData, Value)};
inline constexpr RecordDesc kChallenge = MakeRecord<ChallengeData>(kChallengeFields);
template <>
struct RecordOf<ChallengeData> {
  static constexpr const RecordDesc* value = &kChallenge;
};

// This is the root of the walk. No record contains a ReadData, so it needs no RecordOf
// specialisation.
inline constexpr FieldDesc kReadDataFields[] = {
    DROVIX_LEVEL_FIELD(ReadData, Border),       DROVIX_LEVEL_FIELD(ReadData, Sticks),
    DROVIX_LEVEL_FIELD(ReadData, Balls),        DROVIX_LEVEL_FIELD(ReadData, Bombs),
    DROVIX_LEVEL_FIELD(ReadData, Rotators),     DROVIX_LEVEL_FIELD(ReadData, Spikes),
    DROVIX_LEVEL_FIELD(ReadData, Finish),       DROVIX_LEVEL_FIELD(ReadData, Basket),
    DROVIX_LEVEL_FIELD(ReadData, TutorialData), DROVIX_LEVEL_FIELD(ReadData, ChallengeOption),
    DROVIX_LEVEL_FIELD(ReadData, isLongLevel),  DROVIX_LEVEL_FIELD(ReadData, Bounds)};
inline constexpr RecordDesc kReadData = MakeRecord<ReadData>(kReadDataFields);

#undef DROVIX_LEVEL_FIELD

// The parser keeps a bit per field for "already set by an exact-case name".
inline constexpr std::size_t kMaxFields = 32;
// ReadData has the longest table, 12 entries against 4 at most elsewhere, so this one check covers
// the others too. A record that outgrows it needs a check of its own.
static_assert(std::size(kReadDataFields) <= kMaxFields);

}  // namespace game::level_schema
