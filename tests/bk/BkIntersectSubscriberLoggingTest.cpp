// The contact logger: configurations it accepts or refuses, the names of its log files, and
// the records it writes for touching pairs.

#include "Bk/BkContactMaterial.h"
#include "Bk/BkIntersectSubscriberLogging.h"
#include "BkGroundScene.h"
#include "MessageCapture.h"
#include "HangGuard.h"
#include "ScratchDirectory.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Bk;
typedef BkIntersectSubscriberLogging Logger;

namespace {

// What one parse left behind: the answer, the log name, the level and the first warning, empty if
// there was none. The level is an int because a configuration may give a number without a name,
// such as -3.
struct Read {
    bool ok;
    std::string name;
    int level;
    std::string warning;
};

// Parses a configuration held in memory, with no file involved. The start level is what the caller
// had before, so a case can tell a level that was set from one left alone.
Read readText(const std::string& text, Logger::DetailsLevel start = Logger::kVerbose, uint32_t counter = 0)
{
    MessageCapture capture;
    char name[Logger::kLogNameRoom] = "";
    Logger::DetailsLevel level = start;
    // The configuration's name contains "%s" on purpose: the expected warnings repeat it
    // literally, so it must reach them as data and not as part of a format.
    const bool ok = Logger::readConfiguration(text.data(), text.size(), "cfg%s", counter, name, sizeof name, &level);
    return {ok, name, static_cast<int>(level), capture.warnings.empty() ? "" : capture.warnings[0].text};
}

TEST(BkIntersectSubscriberLoggingConfig, EntriesGiveANameAndLevelOrARefusal)
{
    const std::string firstEntry =
        "The first entry in the config file *(cfg%s) must be \"filename: myLoggingFileName\"";
    const std::string tooLong = "BkIntersectSubscriberLogging: the log file name in config file cfg%s is too long.\n";
    struct Case {
        std::string text;
        Logger::DetailsLevel start;
        bool ok;
        int level;
        std::string warning;
    };
    // Level 1 is kVerbose and 0 is kTerse. The file name has to be the first entry, and with
    // counter 0 a name of 110 characters fits while 111 is refused. A refusal or an absent
    // detail_level keeps the start level. A number is taken as it is, one too large to represent
    // gives 0, "verbosely" counts as verbose, and an unknown word such as "fast" gives 0 even from
    // a verbose start.
    const std::vector<Case> cases = {
        {"", Logger::kVerbose, false, 1, firstEntry},
        {"detail_level: 0\nfilename: log.txt\n", Logger::kVerbose, false, 1, firstEntry},
        {"filename:\n", Logger::kVerbose, false, 1, firstEntry},
        {"filename: " + std::string(111, 'a') + "\n", Logger::kVerbose, false, 1, tooLong},
        {"filename: " + std::string(110, 'a') + "\n", Logger::kVerbose, true, 1, ""},
        {"filename: log.txt\n", Logger::kVerbose, true, 1, ""},
        {"filename: log.txt\ndetail_level: 0\n", Logger::kVerbose, true, 0, ""},
        {"filename: log.txt\ndetail_level: terse\n", Logger::kVerbose, true, 0, ""},
        {"filename: log.txt\ndetail_level: 2\n", Logger::kVerbose, true, 2, ""},
        {"filename: log.txt\ndetail_level: -3\n", Logger::kVerbose, true, -3, ""},
        {"filename: log.txt\ndetail_level: 99999999999999999999\n", Logger::kVerbose, true, 0, ""},
        {"filename: log.txt\ndetail_level: 1\n", Logger::kTerse, true, 1, ""},
        {"filename: log.txt\ndetail_level: verbose\n", Logger::kTerse, true, 1, ""},
        {"filename: log.txt\ndetail_level: verbosely\n", Logger::kTerse, true, 1, ""},
        {"filename: log.txt\ndetail_level: fast\n", Logger::kTerse, true, 0, ""},
        {"filename: log.txt\ndetail_level: " + std::string(500, 'x') + "\n", Logger::kTerse, true, 0, ""},
    };
    for (const Case& c : cases) {
        const Read r = readText(c.text, c.start);
        EXPECT_EQ(r.ok, c.ok) << c.text;
        EXPECT_EQ(r.level, c.level) << c.text;
        EXPECT_EQ(r.warning, c.warning) << c.text;
    }
}

TEST(BkIntersectSubscriberLoggingConfig, TheCounterGoesBeforeTheFileNamesLastDot)
{
    struct Case {
        const char* name;
        uint32_t counter;
        const char* expected;
    };
    // Dots in directory names do not count: "run.1/log" has none in its last component, so the
    // number goes at the end, while "a.b.c" with 3 becomes "a.b3.c". The "%s" name shows that the
    // text is not used as a format.
    for (const Case& c :
         {Case{"log.txt", 0, "log0.txt"}, Case{"log.txt", 1, "log1.txt"}, Case{"dir.d/contacts", 0, "dir.d/contacts0"},
          Case{"contacts", 7, "contacts7"}, Case{"run.1/log", 0, "run.1/log0"}, Case{"a.b.c", 3, "a.b3.c"},
          Case{"%s.txt", 0, "%s0.txt"}}) {
        const Read r = readText(std::string("filename: ") + c.name, Logger::kVerbose, c.counter);
        EXPECT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.name, c.expected) << c.name;
    }
}

// A ground scene with a scratch directory for configurations and logs, and with the logging
// variable unset before and after each test.
class Logging : public GroundScene {
protected:
    void SetUp() override
    {
        // Comes before the base set-up, so that a value inherited from the environment cannot give
        // a universe made there a logger.
        unsetenv(Logger::kEnvVariableName);
        GroundScene::SetUp();
    }
    void TearDown() override
    {
        // The environment belongs to the process, so a value left by one test would reach the
        // next.
        unsetenv(Logger::kEnvVariableName);
        GroundScene::TearDown();
    }
    // Returns the full path, ready to be given to a logger. The temporary stream is closed at the
    // end of its statement, so the text is in the file by then.
    std::string write(const std::string& file, const std::string& text)
    {
        const std::string path = dir.path() + "/" + file;
        std::ofstream(path) << text;
        return path;
    }
    // Reads the whole file, so comparisons cover every record in it. A file that cannot be opened
    // also gives an empty string.
    static std::string slurp(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    ScratchDirectory dir;
};

TEST_F(Logging, RefusedConfigurationsWarnAndLeaveTheLoggerInvalid)
{
    struct Case {
        const char* path; // null: no path
        const char* warning;
    };
    const std::string missing = dir.path() + "/missing.cfg";
    // The configuration itself is well formed; it is the log file that cannot be created, as its
    // directory does not exist.
    const std::string unwritable = write("bad.cfg", "filename: " + dir.path() + "/no/such/dir/log.txt\n");
    const std::string empty = write("empty.cfg", "filename:\n");
    // A null path appears in the warning as "( )", with a space, and an empty one as "()".
    for (const Case& c : {Case{nullptr, "The config file name is invalid or NULL ( ). Check the environment variable "
                                        "(BRAKAN_BKCONTACT_LOGGING)"},
                          Case{"", "The config file name is invalid or NULL (). Check the environment variable "
                                   "(BRAKAN_BKCONTACT_LOGGING)"},
                          Case{missing.c_str(), "Cannot open config file"}, Case{empty.c_str(), "The first entry"},
                          Case{unwritable.c_str(), "Cannot create file"}}) {
        MessageCapture capture;
        Logger logger(c.path);
        EXPECT_FALSE(logger.isValid());
        EXPECT_EQ(logger.registerLogging(universe), 1);
        // The null universe is reported as 2 even though this logger is invalid as well, so that
        // check takes precedence over the 1 above.
        EXPECT_EQ(logger.registerLogging(nullptr), 2);
        // Exactly one warning, from the constructor: the two refused registrations add none.
        ASSERT_EQ(capture.warnings.size(), 1u) << (c.path ? c.path : "null");
        EXPECT_EQ(capture.warnings[0].text.find(c.warning), 0u) << capture.warnings[0].text;
    }
}

// A FIFO as the configuration (no writer) or as the log file (no reader) would block the
// logger and the universe that makes it: both are refused at once, named in a warning.
TEST_F(Logging, FifosAreRefusedWithoutWaiting)
{
    // The log file's name gets the process's next log number before its last dot.
    const std::string config = dir.path() + "/config";
    // Predicts the name the second case will produce: "log" has no dot, so the number is appended.
    // This holds as long as the first case, refused at its configuration, uses up no number.
    const std::string log = dir.path() + "/log" + std::to_string(Logger::sCnt);
    ASSERT_TRUE(makeFifo(config));
    ASSERT_TRUE(makeFifo(log));
    const std::string toLog = write("log.cfg", "filename: " + dir.path() + "/log\n");
    const struct {
        std::string config, named;
    } cases[] = {{config, config}, {toLog, log}};
    for (const auto& c : cases) {
        MessageCapture capture;
        {
            // The inner scope limits the guard to the logger's construction, validity check and
            // destruction; the checks on the warnings come after it.
            HangGuard guard;
            Logger logger(c.config.c_str());
            EXPECT_FALSE(logger.isValid()) << c.config;
        }
        ASSERT_FALSE(capture.warnings.empty()) << c.config;
        // The quotes are part of the search, so a longer path that merely starts or ends with this
        // one does not match.
        EXPECT_NE(capture.warnings[0].text.find("'" + c.named + "'"), std::string::npos) << capture.warnings[0].text;
    }
}

TEST_F(Logging, UniversesMakeALoggerOnlyWhenTheVariableNamesAFile)
{
    BkUniverse plain(100, 100, nullptr);
    EXPECT_FALSE(plain.isLoggingCollisionValid());
    // Set but empty is treated like unset.
    setenv(Logger::kEnvVariableName, "", 1);
    BkUniverse blank(100, 100, nullptr);
    EXPECT_FALSE(blank.isLoggingCollisionValid());

    // setenv copies the string, so the temporary path may go away after the call.
    setenv(Logger::kEnvVariableName, write("log.cfg", "filename: " + dir.path() + "/log.txt\n").c_str(), 1);
    // The counter is shared by the whole process; resetting it makes the names log0 and log1
    // independent of the tests run before.
    Logger::sCnt = 0;
    {
        BkUniverse first(100, 100, nullptr);
        BkUniverse second(100, 100, nullptr);
        EXPECT_TRUE(first.isLoggingCollisionValid());
        EXPECT_TRUE(second.isLoggingCollisionValid());
        EXPECT_TRUE(first.setLoggingCollision(false));
    }
    // Both universes read the same configuration, and the counter alone keeps their files apart.
    EXPECT_TRUE(std::ifstream(dir.path() + "/log0.txt").good());
    EXPECT_TRUE(std::ifstream(dir.path() + "/log1.txt").good());
}

TEST_F(Logging, RecordsNameThePairAndItsContactMaterial)
{
    const std::string cfgTerse = write("t.cfg", "filename: " + dir.path() + "/t.txt\ndetail_level: terse\n");
    const std::string cfgVerbose = write("v.cfg", "filename: " + dir.path() + "/v.txt\n");
    Logger::sCnt = 0;
    BkContactMaterial* cm = universe->getContactMaterial(nullptr, nullptr);
    ASSERT_NE(cm, nullptr);
    // Friction starts switched off, which the records of the first scene show as "None".
    cm->setFrictionModel(BkMaterialBase::kFrictionAxisLinear, BkMaterialBase::kFrictionModelNone);
    cm->setRollingResistanceCoeffType(BkRollingResistanceCoeffParams::kFirstOrderFormula);
    // Low enough to touch the ground in the first step, which gives each logger a pair to record.
    BkPart* b = box(0, 0, 0.49);
    const char* boxName = (*b->getCollisionGeometries().begin())->getGeometry()->getName();
    const char* planeName = (*ground->getCollisionGeometries().begin())->getGeometry()->getName();
    std::string lines[2][2];
    for (int scene = 0; scene < 2; ++scene) {
        // The second scene turns on friction along the primary axis alone, so its records say "1
        // direction" and the verbose one gains a block for that axis.
        if (scene == 1) {
            cm->setFrictionModel(BkMaterialBase::kFrictionAxisLinearPrimary, BkMaterialBase::kFrictionModelScaledBox);
            cm->setFrictionCoefficient(BkMaterialBase::kFrictionAxisLinearPrimary, 0.7);
        }
        {
            // A logger's records are complete once it is closed.
            Logger terse(cfgTerse.c_str()), verbose(cfgVerbose.c_str());
            ASSERT_EQ(terse.registerLogging(universe), 0);
            ASSERT_EQ(verbose.registerLogging(universe), 0);
            frame->step();
            terse.unregisterLogging(universe);
            verbose.unregisterLogging(universe);
        }
        // Each scene makes the terse logger first and then the verbose one, so the counter yields
        // t0 and v1, then t2 and v3.
        lines[scene][0] = slurp(dir.path() + "/t" + std::to_string(2 * scene) + ".txt");
        lines[scene][1] = slurp(dir.path() + "/v" + std::to_string(2 * scene + 1) + ".txt");
    }
    // Built from the known names: the universe's and the shapes', no material (the default
    // pair's contact material).
    char tail[512];
    snprintf(tail, sizeof tail, ", %s, %s, none, %s, none, %s, 1st order", universe->getName(), boxName, planeName,
             cm->getName());
    // The closing fields of a verbose record: five reals and the integer options. The newline sits
    // here because nothing follows them.
    char six[256];
    snprintf(six, sizeof six, ", %16.6g, %16.6g, %16.6g, %16.6g, %16.6g, %16d\n", cm->getRestitution(),
             cm->getRestitutionThreshold(), cm->getCompliance(), cm->getDamping(), cm->getAdhesiveForce(), cm->options);
    // Where a terse record has just the order's name, a verbose one adds the base coefficient and
    // the speed factor.
    char verboseOrder[128];
    snprintf(verboseOrder, sizeof verboseOrder, ", 1st order, %10.6f, %10.6f", cm->getRollingResistanceBaseCoeff(),
             cm->getRollingResistanceSpeedFactor());
    char axis[256];
    snprintf(
        axis, sizeof axis,
        ", Linear Primary, Friction Model Scaled Box, %16.6g, slip,  %16.6g, slide, %16.6g, static friction scale, "
        "%16.6g",
        0.7, cm->getSlip(BkMaterialBase::kFrictionAxisLinearPrimary),
        cm->getSlide(BkMaterialBase::kFrictionAxisLinearPrimary),
        cm->getStaticFrictionScale(BkMaterialBase::kFrictionAxisLinearPrimary));
    // The line after the time.
    const auto afterTime = [](const std::string& line) { return line.substr(line.find(',')); };
    const std::string t = tail;
    // Drops the last field of the terse text, since verboseOrder supplies it again together with
    // its coefficients.
    const std::string head = t.substr(0, t.size() - std::string(", 1st order").size());
    EXPECT_EQ(afterTime(lines[0][0]), t + ", None\n");
    EXPECT_EQ(afterTime(lines[0][1]), head + verboseOrder + ", None" + six);
    EXPECT_EQ(afterTime(lines[1][0]), t + ", 1 direction\n");
    EXPECT_EQ(afterTime(lines[1][1]), head + verboseOrder + ", 1 direction" + axis + six);
}

TEST_F(Logging, NothingIsWrittenWithoutATouchOrWithLoggingOff)
{
    const std::string cfg = write("q.cfg", "filename: " + dir.path() + "/q.txt\n");
    Logger::sCnt = 0;
    box(0, 0, 3); // falls, not yet touching
    {
        Logger quiet(cfg.c_str());
        ASSERT_EQ(quiet.registerLogging(universe), 0);
        frame->step();
        // Called directly with a null result: a disjoint event has to leave the log empty without
        // needing one.
        quiet.notifyDisjoint(BkUniverse::kEventDisjoint, nullptr);
        quiet.unregisterLogging(universe);
    }
    EXPECT_EQ(slurp(dir.path() + "/q0.txt"), "");
    // This box touches at once, so the empty second log is due to the disabled logger and not to a
    // lack of contacts.
    box(5, 0, 0.49);
    {
        Logger off(cfg.c_str());
        off.enable(false);
        EXPECT_FALSE(off.isEnabled());
        // A disabled logger is still valid and registers normally; what it omits is the writing.
        ASSERT_EQ(off.registerLogging(universe), 0);
        frame->step();
        off.unregisterLogging(universe);
    }
    EXPECT_EQ(slurp(dir.path() + "/q1.txt"), "");
}

} // namespace
