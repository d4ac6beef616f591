/*
 * Tests the text a universe writes about itself: content dumps to a file, part counts on stdout,
 * and the content and dynamics checks on stderr. The fixture gives each test a universe from a
 * newly created frame, and namedPart fills it with parts whose names show up in the output. The
 * dump tests that compare whole files pass both the result and the stored reference through
 * canonical, because block order can differ between runs. The two check tests compare captured
 * stderr with the exact text.
 */
#include "Bk/BkUniverse.h"

#include <gtest/gtest.h>

#include <float.h>
#include <stdio.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkContactGear.h"
#include "Bk/BkDifferential.h"
#include "Bk/BkFrame.h"
#include "Bk/BkGearRatio.h"
#include "Bk/BkHinge.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkPart.h"
#include "Bk/DumpFileHelper.h"
#include "BkDumpTestUtil.h"
#include "MessageCapture.h"
#include "HangGuard.h"
#include "ScratchDirectory.h"
#include "SourceTreePath.h"

using namespace Bk;

namespace {

// The part joins the universe after its name, control and position are set. The raw pointer is
// returned so that a test can go on to attach geometry, constraints or inertia.
BkPart* namedPart(BkUniverse& u, const char* name, BkPart::EntityControlTypeEnum control, const BkVector3& at,
                  double mass = 1.0)
{
    BkPart* p = new BkPart(mass);
    p->setName(name);
    p->setControl(control);
    p->setPosition(at[0], at[1], at[2]);
    u.addPart(p);
    return p;
}

// The dump lists parts, constraints and a map's materials in address order, which a test
// cannot choose: the text with the part blocks, the constraint blocks and the ids of each
// material-map list each put in sorted order.
std::string canonical(const std::string& text)
{
    // Each line keeps its newline, so joining the pieces gives the text back unchanged; a last
    // line without a newline is kept as it is.
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    std::string out;
    std::vector<std::string> blocks;
    // Sorts the waiting blocks as whole strings and moves them to the output. It is called when a
    // run of one kind ends, so parts are sorted among parts and constraints among constraints.
    auto flush = [&] {
        std::sort(blocks.begin(), blocks.end());
        for (const std::string& b : blocks) {
            out += b;
        }
        blocks.clear();
    };
    bool inList = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        // The flag was set by the heading on the previous pass, so this line holds the ids. They
        // are sorted as numbers and written with a space after each: "7 12 3" becomes "3 7 12 ".
        // This comes before the line joins its block, because the later block sort compares this
        // text too.
        if (inList) {
            std::istringstream ids(line);
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration.
            std::vector<int> sorted((std::istream_iterator<int>(ids)), std::istream_iterator<int>());
            std::sort(sorted.begin(), sorted.end());
            line.clear();
            for (int id : sorted) {
                line += std::to_string(id) + " ";
            }
            line += "\n";
            inList = false;
        }
        if (line.find("Begin list of material ids") != std::string::npos) {
            inList = true;
        }
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        const bool startsBlock = line.rfind("Part: ", 0) == 0 || line.rfind("Constraint: ", 0) == 0;
        // The counts start with a blank line.
        const bool endsBlocks =
            line == "\n" && i + 1 < lines.size() && lines[i + 1].rfind("dynamic part count", 0) == 0;
        // The first five characters, "Part:" or "Const", tell the kind of block. When a constraint
        // follows a part, the waiting part blocks are written out before the constraint run
        // begins.
        if (startsBlock && !blocks.empty() && blocks.back().rfind(line.substr(0, 5), 0) != 0) {
            flush();
        }
        if (startsBlock) {
            blocks.push_back(line);
        } else if (endsBlocks) {
            // The blocks go out before the blank line that leads the counts. With the list now
            // empty, the count lines take the last branch and keep their order.
            flush();
            out += line;
        } else if (!blocks.empty()) {
            // Detail lines stick to the block opened last, so they travel with it when the blocks
            // are sorted.
            blocks.back() += line;
        } else {
            out += line;
        }
    }
    // Writes the blocks still waiting when the text ends without a count section.
    flush();
    return out;
}

class BkUniverseDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Releasing first keeps parts left in the frame by an earlier test out of this one. The
        // universe belongs to the frame, so the pointer is good only until TearDown releases it.
        BkFrame::release();
        universe = &BkFrame::instance()->getUniverse();
    }
    void TearDown() override { BkFrame::release(); }

    std::string golden(const char* name) const
    {
        // The temporary strings live until the full expression ends, so the c_str() pointers stay
        // valid during the read.
        return BkTempDumpFile::readFile(sourceTreePath(__FILE__, (std::string("golden/") + name).c_str()).c_str());
    }

    BkUniverse* universe = nullptr;
};

} // namespace

// A static ground, a dynamic bob hinged to the world, a part merged into the bob.
TEST_F(BkUniverseDumpTest, StaticDynamicMergedAndAHingeToTheWorld)
{
    BkPart* ground = namedPart(*universe, "ground", BkPart::kControlStatic, BkVector3(0, 0, -1));
    BkCollisionGeometry* floor = new BkCollisionGeometry(new BkBox(4, 4, 1));
    ground->addCollisionGeometry(floor);
    BkPart* bob = namedPart(*universe, "bob", BkPart::kControlDynamic, BkVector3(0, 0, 1), 2.0);
    BkPart* rider = namedPart(*universe, "rider", BkPart::kControlDynamic, BkVector3(0, 0, 2));
    BkPart::merge(bob, rider);
    ASSERT_EQ(rider->getMergeParent(), bob);
    const double pivot[3] = {0, 0, 1.5}, axis[3] = {0, 1, 0};
    BkHinge* hinge = new BkHinge(bob, nullptr, pivot, axis);
    hinge->setName("pin");
    universe->addConstraint(hinge);

    BkTempDumpFile file;
    testing::internal::CaptureStdout();
    universe->printContent(file.path.c_str());
    const std::string counts = testing::internal::GetCapturedStdout();
    EXPECT_EQ(canonical(file.read()), canonical(golden("BkUniverseParts.dump")));
    // Bob and rider are the two dynamic parts, so a merged part still counts; the static ground is
    // the frozen one.
    EXPECT_EQ(counts, "\ndynamic part count = 2\nfrozen part count = 1\nasleep part count = 0\n"
                      "enabled constraint count = 1\n\n");
}

// The coupling joints print their ratios and radii; a composite lists its children and the
// materials of a child's triangle map.
TEST_F(BkUniverseDumpTest, CouplingJointsAndACompositeWithAMaterialMap)
{
    BkMaterial* rubber = universe->getMaterialTable()->registerMaterial("rubber");
    BkPart* a = namedPart(*universe, "a", BkPart::kControlDynamic, BkVector3(0, 0, 0));
    BkPart* b = namedPart(*universe, "b", BkPart::kControlDynamic, BkVector3(1, 0, 0));
    BkCompositeCollisionGeometry* composite = new BkCompositeCollisionGeometry();
    BkBox* box = new BkBox(1, 2, 3);
    // The map starts with 12 entries of the default material and entry 3 is switched to rubber, so
    // it refers to two materials whose listed order canonical must settle.
    box->createMaterialMap(12, universe->getMaterialTable()->getDefaultMaterial());
    box->setMaterial(3, rubber);
    BkCollisionGeometry* child = new BkCollisionGeometry(box);
    child->setMaterial(rubber);
    composite->addCollisionGeometry(child);
    a->addCollisionGeometry(composite);

    const double z[3] = {0, 0, 1};
    BkGearRatio* ratio = new BkGearRatio(a, b, 3.0, z);
    ratio->setName("ratio");
    universe->addConstraint(ratio);
    BkContactGear* gear = new BkContactGear(a, b, 0.25, 0.75, z, z);
    gear->setName("gear");
    universe->addConstraint(gear);
    BkDifferential* differential = new BkDifferential();
    differential->setName("differential");
    differential->setGearRatios(1.0, 2.0, 3.0);
    universe->addConstraint(differential);
    // Disabled after it is added, so the dump also covers a constraint that is switched off.
    differential->enable(false);

    BkTempDumpFile file;
    testing::internal::CaptureStdout();
    universe->printContent(file.path.c_str());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(canonical(file.read()), canonical(golden("BkUniverseJoints.dump")));
}

// A dump started inside another writes into the outer stream; an unopenable path writes
// no file and still prints the counts.
TEST_F(BkUniverseDumpTest, NestedAndUnopenableDumps)
{
    namedPart(*universe, "ground", BkPart::kControlStatic, BkVector3(0, 0, 0));
    BkTempDumpFile outer, inner;
    // The check after the nested dump takes a failed open as proof that nothing wrote to this
    // path, so the file must be gone beforehand.
    remove(inner.path.c_str());
    {
        // Lives until the closing brace, so the helper is destroyed before outer is read back.
        DumpFileHelper hold(outer.path.c_str());
        testing::internal::CaptureStdout();
        universe->printContent(inner.path.c_str());
        testing::internal::GetCapturedStdout();
    }
    EXPECT_NE(outer.read().find("Part: ground\n"), std::string::npos);
    EXPECT_EQ(fopen(inner.path.c_str(), "r"), nullptr);

    const char* bad = "/nonexistent-directory/dump.txt";
    testing::internal::CaptureStdout();
    universe->printContent(bad);
    const std::string counts = testing::internal::GetCapturedStdout();
    EXPECT_NE(counts.find("frozen part count = 1\n"), std::string::npos);
    EXPECT_EQ(fopen(bad, "r"), nullptr);
}

// Both dumps name the file they could not write: a directory, a missing folder, a FIFO no one
// reads (refused at once) and a full device (found when the file is closed).
TEST_F(BkUniverseDumpTest, DumpsThatCannotBeWrittenAreNamed)
{
    namedPart(*universe, "ground", BkPart::kControlStatic, BkVector3(0, 0, 0));
    ScratchDirectory dir;
    const std::string fifo = dir.path() + "/pipe";
    ASSERT_TRUE(makeFifo(fifo));
    std::vector<std::string> paths = {dir.path(), dir.path() + "/missing/dump.txt", fifo};
    // Not every system has this device, so it joins the list only where it can be written.
    if (access("/dev/full", W_OK) == 0)
        paths.push_back("/dev/full");
    for (const std::string& path : paths) {
        for (int dump = 0; dump < 2; ++dump) {
            MessageCapture capture;
            testing::internal::CaptureStdout();
            {
                // Opening a FIFO for writing normally blocks until a reader appears, so the guard
                // surrounds the dump call.
                HangGuard guard;
                if (dump == 0)
                    universe->printContent(path.c_str());
                else
                    universe->dumpMaterialPropertyTable(path.c_str());
            }
            // Capture ends before the assertion, which would otherwise leave the test with stdout
            // still redirected. The assertion in turn protects back(), which needs a non-empty
            // list.
            testing::internal::GetCapturedStdout();
            ASSERT_FALSE(capture.warnings.empty()) << path << " " << dump;
            EXPECT_NE(capture.warnings.back().text.find("'" + path + "'"), std::string::npos)
                << capture.warnings.back().text;
        }
    }
}

TEST_F(BkUniverseDumpTest, ContentCheckReportsInertiaAndMassRatios)
{
    testing::internal::CaptureStderr();
    namedPart(*universe, "ground", BkPart::kControlStatic, BkVector3(0, 0, 0));
    universe->verifyUniverseContent();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    BkPart* light = namedPart(*universe, "light", BkPart::kControlDynamic, BkVector3(0, 0, 0), 1.0);
    // Principal moments 1e-5 and 1: a ratio above 10000.
    const double inertia[3][3] = {{1e-5, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    light->setMassAndInertia(1.0, inertia);
    // 2000 against the light part's mass of 1 gives a ratio of 2000, above the limit of 1000. The
    // hinge joins the two, so the ratio is reported for the universe and again for the constraint.
    BkPart* heavy = namedPart(*universe, "heavy", BkPart::kControlDynamic, BkVector3(2, 0, 0), 2000.0);
    const double pivot[3] = {1, 0, 0}, axis[3] = {0, 1, 0};
    BkHinge* hinge = new BkHinge(light, heavy, pivot, axis);
    hinge->setName("joint");
    universe->addConstraint(hinge);
    testing::internal::CaptureStderr();
    universe->verifyUniverseContent();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "BkUniverse::verifyUniverseContent: part (light) has high ratio of value in its inertia tensor\n"
              "   which might cause unstability. Suggested max ratio is 10000.000000.\n"
              "BkUniverse::verifyUniverseContent: Ratio of max mass on min mass is very large (2000.000000)\n"
              "   and might cause unstability. Suggested max ratio is 1000.000000.\n"
              "BkUniverse::verifyUniverseContent: constraint joint (between parts light and heavy) has high ratio \n"
              "   between its parts' masses which might cause unstability. Suggested max ratio is 1000.000000.\n");
}

TEST_F(BkUniverseDumpTest, DynamicsCheckByLevel)
{
    BkPart* bar = namedPart(*universe, "bar", BkPart::kControlDynamic, BkVector3(0, 0, 0));
    const double pivot[3] = {0, 0, 0.5}, axis[3] = {0, 1, 0};
    BkHinge* hinge = new BkHinge(bar, nullptr, pivot, axis);
    hinge->setName("pin");
    universe->addConstraint(hinge);
    // The count comes from the hinge, so the expected text follows it; at 0 the loop below would
    // expect no messages.
    const int coordinates = hinge->getCoordinateCount();
    ASSERT_GT(coordinates, 0);

    testing::internal::CaptureStderr();
    universe->verifyDynamics("check", 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Verifying parts and constraints dynamics:\nNo problem found.\n\n\n");

    testing::internal::CaptureStderr();
    universe->verifyDynamics("check", 2);
    // At level 2 each coordinate without a limit is reported, which level 0 passed over, and the
    // no-problem line is left out.
    std::string expected = "Verifying parts and constraints dynamics:\n";
    for (int i = 0; i < coordinates; ++i) {
        expected += "check: constraint pin has no limit on coord " + std::to_string(i) + " \n";
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected + "\n\n\n");

    // A lock whose maximum force is 0 is reported at any level.
    hinge->setLockParameters(0, 0.0, 10.0, DBL_MAX, 0.0, 0.0);
    ASSERT_TRUE(hinge->setControl(0, BkConstraint::kControlLocked));
    hinge->setLockMinimumAndMaximumForce(0, -1.0, 0.0);
    testing::internal::CaptureStderr();
    universe->verifyDynamics("check", 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Verifying parts and constraints dynamics:\n"
                                                      "check: constraint pin has locked coord 0 with bad max force\n"
                                                      "\n\n\n");

    hinge->enable(false);
    testing::internal::CaptureStderr();
    // Once disabled, the hinge gets a single notice even at level 2: the missing limits and the
    // bad lock are passed over, and the notice does not count as a problem.
    universe->verifyDynamics("check", 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Verifying parts and constraints dynamics:\n"
                                                      "check: constraint pin is disabled\nNo problem found.\n\n\n");
}
