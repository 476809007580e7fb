/*
 * Checks when reference-counted objects are deleted, by watching a count of living instances while
 * references are taken and dropped by hand, by autorelease pools, by smart pointers and by a
 * retaining list. That count is shared by the tests, so each of them has to bring it back to zero
 * before it ends.
 */
#include "engine/base/Ref.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"

#include <gtest/gtest.h>

namespace {

// Counts how many objects are alive, so tests see exactly when deletion happens.
class Counted : public engine::Ref {
public:
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;

TEST(Ref, ReleaseAtZeroDeletes) {
    auto* object = new Counted();
    object->retain();
    // A new object starts with one reference, so a single retain makes two.
    EXPECT_EQ(object->getReferenceCount(), 2u);
    object->release();
    EXPECT_EQ(Counted::alive, 1);
    object->release();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Ref, AutoreleaseDefersToDrain) {
    engine::ScopedAutoreleasePool scope;
    auto* kept = new Counted();
    auto* dropped = new Counted();
    kept->autorelease();
    dropped->autorelease();
    kept->retain();
    EXPECT_EQ(Counted::alive, 2);
    // Draining drops one reference from each object: `kept` goes from 2 to 1 and lives, `dropped`
    // goes from 1 to 0 and is deleted.
    scope.pool().drain();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Ref, NestedPoolTakesObjectsUntilItEnds) {
    auto* outer = new Counted();
    {
        engine::ScopedAutoreleasePool scope;
        // The object was created before the pool, but the pool that is current at this call takes
        // it.
        outer->autorelease();
        EXPECT_TRUE(scope.pool().contains(outer));
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(RefPtr, CopiesShareAndAdoptTakesOver) {
    {
        auto first = engine::makeRef<Counted>();
        EXPECT_EQ(first->getReferenceCount(), 1u);
        engine::RefPtr<Counted> second = first;
        EXPECT_EQ(first->getReferenceCount(), 2u);
        second = first; // self-assignment through another handle
        EXPECT_EQ(first->getReferenceCount(), 2u);
        // Moving hands the reference over: the source becomes empty and the count stays at 2.
        engine::RefPtr<Counted> moved = std::move(second);
        EXPECT_FALSE(second);
        EXPECT_EQ(first->getReferenceCount(), 2u);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(RefVector, RetainsWhatItHolds) {
    engine::RefVector<Counted> list;
    {
        auto a = engine::makeRef<Counted>();
        auto b = engine::makeRef<Counted>();
        list.pushBack(a);
        list.insert(0, b);
        EXPECT_EQ(list.indexOf(b), 0);
        EXPECT_EQ(list.indexOf(a), 1);
    }
    // The local handles are gone, so only the list's references keep the two objects alive.
    EXPECT_EQ(Counted::alive, 2);
    // Element 0 is `b`, inserted in front of `a`. The list holds its last reference, so erasing
    // deletes it.
    EXPECT_TRUE(list.eraseObject(list.at(0)));
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_FALSE(list.eraseObject(nullptr));
    auto snapshot = list.snapshot();
    list.clear();
    EXPECT_EQ(Counted::alive, 1); // the snapshot keeps it alive during a walk
    snapshot.clear();
    EXPECT_EQ(Counted::alive, 0);
}

} // namespace
