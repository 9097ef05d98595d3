#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/Expect.h"

#include "core/SameBits.h"

#include "host/World.h"

using namespace Vintrel;
using namespace Vintrel::Host;

using Vintrel::Testing::ExpectNear;

TEST(Transform, WorldPoseComposesThroughParents) {
    World w;
    GameObject& root = w.CreateObject("Root");
    GameObject& child = w.CreateObject("Child", &root.transform());
    root.transform().SetLocalPosition({1, 0, 0});
    root.transform().SetLocalEulerAngles({0, 90, 0});
    root.transform().SetLocalScale({2, 2, 2});
    child.transform().SetLocalPosition({0, 0, 1});
    // The child sits one local unit ahead of the root: 2 world units to the root's right.
    ExpectNear(child.transform().position(), {3, 0, 0});
    ExpectNear(child.transform().forward(), {1, 0, 0});
    ExpectNear(child.transform().lossyScale(), {2, 2, 2});
    ExpectNear(root.transform().InverseTransformPoint(child.transform().position()), {0, 0, 1});
    child.transform().SetPosition({1, 4, -2});
    ExpectNear(child.transform().position(), {1, 4, -2});
    EXPECT_EQ(child.path(), "Root/Child");
}

TEST(Transform, SetParentKeepsWorldPoseOrLocalPose) {
    World w;
    GameObject& a = w.CreateObject("A");
    GameObject& b = w.CreateObject("B");
    a.transform().SetPosition({10, 0, 5});
    a.transform().SetEulerAngles({0, 45, 0});
    b.transform().SetPosition({1, 2, 3});

    b.transform().SetParent(&a.transform(), true);
    ExpectNear(b.transform().position(), {1, 2, 3});
    b.transform().SetParent(nullptr, true);
    ExpectNear(b.transform().position(), {1, 2, 3});

    b.transform().SetLocalPosition({0, 0, 2});
    b.transform().SetParent(&a.transform(), false);
    ExpectNear(b.transform().localPosition(), {0, 0, 2});
    ExpectNear(b.transform().position(), a.transform().TransformPoint({0, 0, 2}));
    EXPECT_THROW(a.transform().SetParent(&b.transform()), std::invalid_argument);
}

TEST(Transform, SiblingOrderAndFind) {
    World w;
    GameObject& p = w.CreateObject("P");
    GameObject& x = w.CreateObject("X", &p.transform());
    GameObject& y = w.CreateObject("Y", &p.transform());
    w.CreateObject("Z", &y.transform());
    EXPECT_EQ(x.transform().GetSiblingIndex(), 0);
    EXPECT_EQ(y.transform().GetSiblingIndex(), 1);
    y.transform().SetSiblingIndex(0);
    EXPECT_EQ(&p.transform().GetChild(0), &y.transform());
    EXPECT_EQ(p.transform().Find("Y/Z")->gameObject().name(), "Z");
    EXPECT_EQ(p.transform().Find("Y/Q"), nullptr);
    EXPECT_THROW(p.transform().GetChild(5), std::out_of_range);
}

TEST(Transform, KeptWorldPoseFollowsEveryChangeAboveIt) {
    World w;
    GameObject& root = w.CreateObject("Root");
    GameObject& mid = w.CreateObject("Mid", &root.transform());
    GameObject& leaf = w.CreateObject("Leaf", &mid.transform());
    GameObject& other = w.CreateObject("Other");
    other.transform().SetPosition({0, 10, 0});
    mid.transform().SetLocalPosition({0, 0, 1});
    leaf.transform().SetLocalPosition({1, 0, 0});
    ExpectNear(leaf.transform().position(), {1, 0, 1});  // worked out and kept

    // Each change above the leaf, made after the leaf's pose was read, shows in the next read.
    root.transform().SetLocalPosition({5, 0, 0});
    ExpectNear(leaf.transform().position(), {6, 0, 1});
    mid.transform().SetLocalEulerAngles({0, 90, 0});
    ExpectNear(leaf.transform().position(), {5, 0, 0});
    ExpectNear(leaf.transform().InverseTransformPoint({5, 0, 0}), {0, 0, 0});
    root.transform().SetLocalScale({2, 2, 2});
    ExpectNear(leaf.transform().position(), {5, 0, 0});
    ExpectNear(leaf.transform().lossyScale(), {2, 2, 2});
    mid.transform().SetLocalRotation(Quaternion::Identity());
    ExpectNear(leaf.transform().position(), {7, 0, 2});
    EXPECT_EQ(leaf.transform().rotation(), Quaternion::Identity());

    // A new parent, with or without keeping the world pose.
    mid.transform().SetParent(&other.transform(), false);
    ExpectNear(leaf.transform().position(), {1, 10, 1});
    ExpectNear(leaf.transform().InverseTransformPoint({1, 10, 1}), {0, 0, 0});
    mid.transform().SetParent(&root.transform(), true);
    ExpectNear(leaf.transform().position(), {1, 10, 1});
    other.transform().SetPosition({0, 20, 0});  // no longer above the leaf
    ExpectNear(leaf.transform().position(), {1, 10, 1});
}

TEST(Transform, RotatedParentWithUnevenScaleMapsPointsBothWays) {
    World w;
    GameObject& parent = w.CreateObject("Parent");
    GameObject& child = w.CreateObject("Child", &parent.transform());
    parent.transform().SetLocalPosition({1, 2, 3});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 1, 3});
    child.transform().SetLocalEulerAngles({0, 0, 90});
    child.transform().SetLocalScale({1, 4, 1});
    // The child's local +Y: rotated to its parent's -X, scaled by 4 then by the parent's 2,
    // and turned by the parent's yaw to world +Z.
    ExpectNear(child.transform().TransformPoint({0, 1, 0}), {1, 2, 3 + 8});
    ExpectNear(child.transform().InverseTransformPoint({1, 2, 11}), {0, 1, 0});
    // A zero scale flattens that axis both ways, without dividing by zero.
    parent.transform().SetLocalScale({0, 1, 1});
    ExpectNear(child.transform().TransformPoint({0, 1, 0}), {1, 2, 3});
    ExpectNear(parent.transform().InverseTransformPoint({1, 2, 7}), {0, 0, 0});
}

TEST(Transform, MovingAKeptPoseGivesTheSamePoseAsWorkingItOutAfresh) {
    // Two copies of one turned, scaled hierarchy take the same moves; the first is read after
    // every move (so each move finds its pose kept), the second only at the end. Every world
    // pose and inverse must come out bit for bit the same.
    struct Tree {
        GameObject* root;
        GameObject* mid;
        GameObject* leaf;
        GameObject* tip;
    };
    World w;
    auto build = [&] {
        GameObject& root = w.CreateObject("Root");
        GameObject& mid = w.CreateObject("Mid", &root.transform());
        GameObject& leaf = w.CreateObject("Leaf", &mid.transform());
        GameObject& tip = w.CreateObject("Tip", &leaf.transform());
        root.transform().SetLocalEulerAngles({10, 20, 30});
        root.transform().SetLocalScale({1.5f, 0.5f, 2});
        mid.transform().SetLocalEulerAngles({0, 33, 0});
        mid.transform().SetLocalScale({0.7f, 1.3f, 0.9f});
        leaf.transform().SetLocalPosition({0.1f, 0.2f, 0.3f});
        tip.transform().SetLocalPosition({1, 1, 1});
        return Tree{&root, &mid, &leaf, &tip};
    };
    const Tree read = build();
    const Tree unread = build();
    auto readAll = [](const Tree& t) {
        for (GameObject* o : {t.root, t.mid, t.leaf, t.tip}) {
            (void)o->transform().position();
            (void)o->transform().InverseTransformPoint({1, 2, 3});
        }
    };
    const std::function<void(const Tree&)> moves[] = {
        [](const Tree& t) {
            t.leaf->transform().SetPosition({2.5f, -1.25f, 7.75f});
        },
        [](const Tree& t) {
            t.mid->transform().SetLocalPosition({0.3f, 0.6f, -0.9f});
        },
        [](const Tree& t) {
            t.root->transform().SetPosition({-4.1f, 0.37f, 12.9f});
        },
        [](const Tree& t) {
            t.tip->transform().SetPosition({0, 0, 0});
        },
        [](const Tree& t) {
            t.leaf->transform().Translate({0.5f, 0, 0.25f});
        },
        [](const Tree& t) {
            t.root->transform().Translate({0, 0, 1.0f / 3}, true);
        },
        [](const Tree& t) {
            t.leaf->transform().SetLocalPosition({-2, 3, 0.125f});
        },
    };
    readAll(read);
    std::uint32_t lastVersion = read.tip->transform().poseVersion();
    for (const auto& move : moves) {
        move(read);
        move(unread);
        // Whatever moved, the tip lies below it or is it: its pose is new.
        EXPECT_NE(read.tip->transform().poseVersion(), lastVersion);
        lastVersion = read.tip->transform().poseVersion();
        readAll(read);
    }
    auto bits = [](Vector3 v) { return std::array{BitsOf(v.x), BitsOf(v.y), BitsOf(v.z)}; };
    const GameObject* kept[] = {read.root, read.mid, read.leaf, read.tip};
    const GameObject* fresh[] = {unread.root, unread.mid, unread.leaf, unread.tip};
    for (int i = 0; i < 4; ++i) {
        const Transform& a = kept[i]->transform();
        const Transform& b = fresh[i]->transform();
        EXPECT_EQ(bits(a.position()), bits(b.position())) << kept[i]->name();
        EXPECT_EQ(bits(a.TransformPoint({1, -2, 3})), bits(b.TransformPoint({1, -2, 3})))
            << kept[i]->name();
        EXPECT_EQ(bits(a.InverseTransformPoint({1, -2, 3})),
                  bits(b.InverseTransformPoint({1, -2, 3})))
            << kept[i]->name();
        EXPECT_EQ(a.rotation(), b.rotation()) << kept[i]->name();
        EXPECT_EQ(bits(a.lossyScale()), bits(b.lossyScale())) << kept[i]->name();
    }
}

TEST(Transform, AMoveAboveReachesAChildWhicheverOfItsPosesWasRead) {
    // A child whose pose only, or inverse only, was worked out since its parent last moved:
    // the next move of the parent (or grandparent) must show in both, as in a twin never read.
    enum Read { Pose, Inverse, Both };
    for (const Read read : {Pose, Inverse, Both}) {
        for (const bool fromGrandparent : {false, true}) {
            World w;
            auto build = [&] {
                GameObject& top = w.CreateObject("Top");
                GameObject& parent = w.CreateObject("Parent", &top.transform());
                GameObject& child = w.CreateObject("Child", &parent.transform());
                parent.transform().SetLocalEulerAngles({0, 30, 0});
                child.transform().SetLocalPosition({1, 2, 3});
                return std::array{&top, &parent, &child};
            };
            const auto a = build();
            const auto b = build();
            for (int move = 1; move <= 3; ++move) {
                if (read != Inverse)
                    (void)a[2]->transform().position();
                if (read != Pose)
                    (void)a[2]->transform().InverseTransformPoint({0, 0, 0});
                const Vector3 to{0.5f * static_cast<float>(move), 1, -2};
                for (const auto& tree : {a, b})
                    tree[fromGrandparent ? 0 : 1]->transform().SetPosition(to);
                const Transform& x = a[2]->transform();
                const Transform& y = b[2]->transform();
                EXPECT_EQ(x.position(), y.position()) << read << fromGrandparent << move;
                EXPECT_EQ(x.InverseTransformPoint({4, 5, 6}), y.InverseTransformPoint({4, 5, 6}))
                    << read << fromGrandparent << move;
            }
        }
    }
}

TEST(Transform, SettingTheValueALocalPoseHoldsKeepsWhatWasWorkedOutBelow) {
    World w;
    GameObject& parent = w.CreateObject("Parent");
    GameObject& child = w.CreateObject("Child", &parent.transform());
    parent.transform().SetLocalPosition({1, 0, 2});
    parent.transform().SetLocalEulerAngles({0, 45, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetLocalPosition({0, 1, 0});
    const Vector3 seen = child.transform().position();
    const std::uint32_t version = child.transform().poseVersion();
    // The same bits again: nothing to work out again.
    parent.transform().SetLocalPosition({1, 0, 2});
    parent.transform().SetLocalEulerAngles({0, 45, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetLocalPosition({0, 1, 0});
    EXPECT_EQ(child.transform().poseVersion(), version);
    EXPECT_EQ(child.transform().position(), seen);
    // -0 is another value than 0: taken as given.
    child.transform().SetLocalPosition({-0.0f, 1, 0});
    EXPECT_TRUE(std::signbit(child.transform().localPosition().x));
    EXPECT_NE(child.transform().poseVersion(), version);
    parent.transform().SetLocalScale({2, 2, 3});
    ExpectNear(child.transform().lossyScale(), {2, 2, 3});
}

TEST(Transform, AKeptPoseIsTheOneWorkedOutAfreshAsParentsMoveTurnAndChange) {
    // A child whose parent only moved takes a new translation alone; everything that can change
    // a world rotation or scale above it (a turn or scale of any ancestor, a new parent, a
    // parent destroyed) must make it work out the rest again. Poses are read here and there
    // between changes, so that some are kept and some stale when the next change comes.
    World w;
    std::mt19937 random(31);
    auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    auto value = [&] { return std::uniform_real_distribution<float>(-3, 3)(random); };
    std::vector<Ref<GameObject>> objects;
    for (int i = 0; i < 6; ++i)
        objects.emplace_back(&w.CreateObject("o" + std::to_string(i)));
    auto any = [&]() -> GameObject* {
        std::erase_if(objects, [](const Ref<GameObject>& o) { return !o; });
        return objects.empty() ? nullptr : objects[below(objects.size())].get();
    };
    int compared = 0;
    for (int step = 0; step < 4000; ++step) {
        GameObject* o = any();
        if (!o || below(8) == 0) {
            GameObject* parent = any();
            objects.emplace_back(&w.CreateObject("n" + std::to_string(step),
                                                 parent ? &parent->transform() : nullptr));
            continue;
        }
        Transform& t = o->transform();
        switch (below(9)) {
            case 0:
            case 1:
            case 2:
                t.SetLocalPosition({value(), value(), value()});
                break;
            case 3:
                t.SetPosition({value(), value(), value()});
                break;
            case 4:
                t.SetLocalEulerAngles({value() * 60, value() * 60, value() * 60});
                break;
            case 5:
                t.SetLocalScale({value(), value(), value()});
                break;
            case 6: {
                GameObject* to = any();
                if (to && !to->transform().IsChildOf(t))
                    t.SetParent(below(4) == 0 ? nullptr : &to->transform(), below(2) == 0);
                break;
            }
            case 7:
                t.Translate({value(), 0, value()}, below(2) == 0);
                break;
            case 8:
                if (below(8) == 0) {
                    w.Destroy(*o);
                    w.Step(1.0f / 60);
                }
                break;
        }
        // Some poses read (and kept), others left stale.
        for (std::size_t i = below(3); i < objects.size(); i += 1 + below(3)) {
            if (objects[i])
                objects[i]->transform().position();
        }
        for (const Ref<GameObject>& each : objects) {
            if (!each)
                continue;
            ASSERT_TRUE(each->transform().KeptPoseIsAfresh())
                << "step " << step << ", " << each->name();
            ++compared;
        }
    }
    EXPECT_GT(compared, 20000);
}
