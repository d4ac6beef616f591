/*
 * Checks the tire parameter classes for the class ids they answer to, for cloning through a base
 * pointer, and for field-by-field comparison. The id test runs its objects through one table in
 * which each type's base-class chain is a list of ids, its own id first. The clone and comparison
 * tests change a field and then look at the copy or at a second default object, so they rely on
 * default construction giving equal objects.
 */
#include "Bk/BkTireModelParams.h"

#include "Bk/BkPressureSinkageParamsBekker.h"
#include "Bk/BkPressureSinkageParamsMuskeg.h"
#include "Bk/BkPressureSinkageParamsReece.h"
#include "Bk/BkPressureSinkageParamsSnow.h"
#include "Bk/BkPressureSinkageParamsWong.h"
#include "Bk/BkShearingParamsExponential.h"
#include "Bk/BkShearingParamsHump.h"
#include "Bk/BkShearingParamsWong.h"
#include "Bk/BkTireModelParamsCompositeSlip.h"
#include "Bk/BkTireModelParamsFiala.h"
#include "Bk/BkTireModelParamsMagicFormula.h"
#include "Bk/BkTireModelParamsSoftTerrain.h"

#include <gtest/gtest.h>

#include <math.h>

#include <vector>

using namespace Bk;

TEST(BkTireModelParams, ClassIdsOfTheThreeFamilies)
{
    BkTireModelParams root;
    BkTireModelParamsMagicFormula formula;
    BkTireModelParamsCompositeSlip composite;
    BkTireModelParamsFiala fiala;
    BkTireModelParamsSoftTerrain soft;
    BkPressureSinkageParams sinkageRoot;
    BkPressureSinkageParamsBekker bekker;
    BkPressureSinkageParamsMuskeg muskeg;
    BkPressureSinkageParamsSnow snow;
    BkPressureSinkageParamsWong wongSinkage;
    BkPressureSinkageParamsReece reece;
    BkShearingParams shearingRoot;
    BkShearingParamsExponential exponential;
    BkShearingParamsHump hump;
    BkShearingParamsWong wongShearing;
    struct Case {
        const char* name;
        // The objects have different static types, so the table stores them as const void* and
        // calls them through plain function pointers. A lambda converts to such a pointer as long
        // as it captures nothing.
        bool (*isOf)(const void*, int);
        bool (*isExact)(const void*, int);
        const void* object;
        // The object's own id must come first, because the exact-type check below reads ids[0].
        // The base ids follow, up to 355.
        std::vector<int> ids;
    };
// decltype(object) casts the void pointer back to the very type whose address was stored, and
// #object turns the variable name into the label. The id list has to be variadic because it
// contains commas.
#define BK_CASE(object, ...)                                                                                           \
    Case                                                                                                               \
    {                                                                                                                  \
#object, [](const void* o, int id) { return static_cast<const decltype(object)*>(o)->isOfClassType(id); }, \
            [](const void* o, int id) { return static_cast<const decltype(object)*>(o)->isOfExactClassType(id); }, \
            &object, std::vector<int>           \
        {                                                                                                              \
            __VA_ARGS__                                                                                                \
        }                                                                                                              \
    }
    const Case cases[] = {
        BK_CASE(root, 355),
        BK_CASE(formula, 356, 355),
        BK_CASE(composite, 357, 355),
        BK_CASE(fiala, 358, 355),
        BK_CASE(soft, 359, 355),
        BK_CASE(sinkageRoot, 360, 359, 355),
        BK_CASE(bekker, 361, 360, 359, 355),
        BK_CASE(muskeg, 362, 360, 359, 355),
        BK_CASE(snow, 363, 360, 359, 355),
        BK_CASE(wongSinkage, 406, 360, 359, 355),
        BK_CASE(reece, 416, 360, 359, 355),
        BK_CASE(shearingRoot, 364, 359, 355),
        BK_CASE(exponential, 365, 364, 359, 355),
        BK_CASE(hump, 366, 364, 359, 355),
        BK_CASE(wongShearing, 367, 364, 359, 355),
    };
#undef BK_CASE
    for (const Case& c : cases) {
        // The loop also tries ids that no object in the table has, such as those between 367 and
        // 406, and these must be refused. For bekker the answer is true at 355, 359, 360 and 361
        // and false elsewhere.
        for (int id = kBkTireModelParams_ID; id <= kBkPressureSinkageParamsReece_ID; ++id) {
            const bool expected = std::find(c.ids.begin(), c.ids.end(), id) != c.ids.end();
            EXPECT_EQ(c.isOf(c.object, id), expected) << c.name << " " << id;
            EXPECT_EQ(c.isExact(c.object, id), id == c.ids[0]) << c.name << " " << id;
        }
    }
    EXPECT_EQ(BkShearingParamsHump::getStaticClassType(), 366);
    // The four entries match the chain listed for hump above: 366, 364, 359 and 355.
    EXPECT_EQ(BkShearingParamsHump::getIDVector().size(), 4u);
}

TEST(BkTireModelParams, CloneCopiesEveryFieldAndRootsCloneToNull)
{
    // The three root classes have nothing concrete to copy, so code that clones through a base
    // pointer must be ready for null.
    EXPECT_EQ(BkTireModelParams().clone(), nullptr);
    EXPECT_EQ(BkPressureSinkageParams().clone(), nullptr);
    EXPECT_EQ(BkShearingParams().clone(), nullptr);

    BkTireModelParamsCompositeSlip composite;
    // A value changed from the default tells a real copy from a freshly constructed object.
    composite.K1 = 7;
    BkTireModelParams* c = composite.clone();
    // The static_cast below is unchecked, so the exact type has to be established first, and a
    // mismatch must end the test.
    ASSERT_TRUE(c->isOfExactClassType(kBkTireModelParamsCompositeSlip_ID));
    EXPECT_TRUE(*static_cast<BkTireModelParamsCompositeSlip*>(c) == composite);
    // Reading the field directly also catches an operator== that skips K1.
    EXPECT_EQ(static_cast<BkTireModelParamsCompositeSlip*>(c)->K1, 7);
    // The caller owns the clone and deletes it through the base pointer.
    delete c;

    BkShearingParamsWong wong;
    wong.Kr = 0.5;
    BkShearingParams* w = wong.clone();
    ASSERT_TRUE(w->isOfExactClassType(kBkShearingParamsWong_ID));
    EXPECT_EQ(static_cast<BkShearingParamsWong*>(w)->Kr, 0.5);
    delete w;
}

TEST(BkTireModelParams, ComparisonIsExactPerField)
{
    BkTireModelParamsMagicFormula formula;
    EXPECT_EQ(formula.a[13], 45.8764);
    EXPECT_EQ(formula.c[17], -0.998344);
    // The 45 fields are 14 in a, then a111 and a112, 11 in b and 18 in c.
    for (int field = 0; field < 45; ++field) {
        BkTireModelParamsMagicFormula changed;
        // Maps a running number to a field: 20 gives b[4], because b starts at 16, and 44 gives
        // c[17], the last one. A field added to the class needs a new range here and a higher loop
        // bound.
        QoReal* slot = field < 14    ? &changed.a[field]
                       : field == 14 ? &changed.a111
                       : field == 15 ? &changed.a112
                       : field < 27  ? &changed.b[field - 16]
                                     : &changed.c[field - 27];
        *slot = NAN;
        // The clone holds NaN in the same slot, and NaN compares unequal even to itself. If
        // operator== left this field out, or compared raw bytes, the clone would come out equal
        // and the check would fail.
        BkTireModelParams* clone = changed.clone();
        EXPECT_FALSE(*static_cast<BkTireModelParamsMagicFormula*>(clone) == changed) << "NaN in field " << field;
        EXPECT_FALSE(changed == formula) << field;
        delete clone;
    }
    BkTireModelParamsFiala f1;
    BkTireModelParamsFiala f2;
    // Two default objects must be equal first, so that the later inequality can be put down to the
    // one changed field.
    EXPECT_TRUE(f1 == f2);
    f2.R2 = 0.1;
    EXPECT_FALSE(f1 == f2);
    BkTireModelParamsCompositeSlip c1;
    BkTireModelParamsCompositeSlip c2;
    EXPECT_TRUE(c1 == c2);
    // This works because the default Kmu is not 0; with a default of 0 the two objects would stay
    // equal.
    c2.Kmu = 0;
    EXPECT_FALSE(c1 == c2);
}
