/*
 * Checks the process-wide handle table through its public calls. Insert issues a handle for a kind
 * and a shared object. Lookup and LookupObject give the object back only for the matching kind,
 * and Lookup also needs the matching type. KindOf reports the kind, and Remove ends the handle.
 * Instance returns one table shared by every test, so each test removes every handle it inserted.
 */
#include "kernel/handle_table.h"

#include <gtest/gtest.h>

namespace ce {
namespace {

// Two distinct KernelObject subtypes let the typed Lookup be checked: a handle holding a Thing
// must not come back as an OtherThing.
struct Thing : KernelObject {
  int value = 0;
};
struct OtherThing : KernelObject {};

TEST(HandleTable, LiveHandleFindsItsObjectOnlyForItsKind) {
  auto& table = HandleTable::Instance();
  auto thing = std::make_shared<Thing>();
  thing->value = 7;
  uintptr_t handle = table.Insert(HandleKind::Event, thing);
  ASSERT_NE(handle, 0u);
  // An issued handle is nonzero, a multiple of four and never equal to INVALID_HANDLE_VALUE, so it
  // can be told apart from the null and invalid sentinels.
  EXPECT_EQ(handle % 4, 0u);
  EXPECT_NE(reinterpret_cast<HANDLE>(handle), INVALID_HANDLE_VALUE);

  ASSERT_NE(table.Lookup<Thing>(handle, HandleKind::Event), nullptr);
  EXPECT_EQ(table.Lookup<Thing>(handle, HandleKind::Event)->value, 7);
  EXPECT_EQ(table.Lookup<Thing>(handle, HandleKind::File), nullptr) << "wrong kind";
  EXPECT_EQ(table.Lookup<OtherThing>(handle, HandleKind::Event), nullptr) << "wrong type";
  // A Remove with the wrong kind fails and leaves the handle live, which is why the next Remove
  // with Event still succeeds.
  EXPECT_FALSE(table.Remove(handle, HandleKind::File));
  EXPECT_TRUE(table.Remove(handle, HandleKind::Event));
}

TEST(HandleTable, ClosedHandleStaysDeadWhenItsSlotIsReused) {
  auto& table = HandleTable::Instance();
  uintptr_t first = table.Insert(HandleKind::Event, std::make_shared<Thing>());
  ASSERT_TRUE(table.Remove(first, HandleKind::Event));
  uintptr_t second = table.Insert(HandleKind::Event, std::make_shared<Thing>());
  // The slot freed by first may be reused, but the issued value must differ, so a kept copy of
  // first cannot reach the new object.
  EXPECT_NE(first, second);
  EXPECT_EQ(table.LookupObject(first, HandleKind::Event), nullptr);
  EXPECT_FALSE(table.Remove(first, HandleKind::Event)) << "double close";
  EXPECT_NE(table.LookupObject(second, HandleKind::Event), nullptr);
  EXPECT_TRUE(table.Remove(second, HandleKind::Event));
}

TEST(HandleTable, ForgedValuesAreRefused) {
  auto& table = HandleTable::Instance();
  uintptr_t live = table.Insert(HandleKind::File, std::make_shared<Thing>());
  // Each of these must fail both lookup and KindOf: zero, all ones, the live value plus 1 or plus
  // 4, the live value with bit 40 flipped, and a constant the table never issued.
  for (uintptr_t forged : {uintptr_t{0}, ~uintptr_t{0}, live + 1, live + 4, live ^ (uintptr_t{1} << 40),
                           uintptr_t{0x12345678}}) {
    EXPECT_EQ(table.LookupObject(forged, HandleKind::File), nullptr) << std::hex << forged;
    HandleKind kind;
    EXPECT_FALSE(table.KindOf(forged, &kind)) << std::hex << forged;
  }
  EXPECT_TRUE(table.Remove(live, HandleKind::File));
}

}  // namespace
}  // namespace ce

namespace ce {
namespace {

TEST(HandleTable, HandlesFitInThirtyTwoBitsAndSurviveManyReuses) {
  auto& table = HandleTable::Instance();
  uintptr_t first = table.Insert(HandleKind::GdiObject, std::make_shared<Thing>());
  ASSERT_TRUE(table.Remove(first, HandleKind::GdiObject));
  // Reusing one slot thousands of times wraps the generation; a live handle must never be 0
  // and must always be found, whatever the generation.
  for (int round = 0; round < 5000; ++round) {
    uintptr_t handle = table.Insert(HandleKind::GdiObject, std::make_shared<Thing>());
    ASSERT_NE(handle, 0u);
    // Every issued value fits in 32 bits, however many times one slot has been reused.
    ASSERT_LE(handle, 0xFFFFFFFFu);
    ASSERT_NE(table.LookupObject(handle, HandleKind::GdiObject), nullptr) << round;
    ASSERT_TRUE(table.Remove(handle, HandleKind::GdiObject));
  }
  // A value with bits above 32 is a forgery even if its low half names a live handle.
  uintptr_t live = table.Insert(HandleKind::GdiObject, std::make_shared<Thing>());
  EXPECT_EQ(table.LookupObject(live | (uintptr_t{1} << 40), HandleKind::GdiObject), nullptr);
  EXPECT_TRUE(table.Remove(live, HandleKind::GdiObject));
}

}  // namespace
}  // namespace ce
