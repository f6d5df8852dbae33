// The material table and texture binding by name.
#include "engine/materials.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/scene.h"
#include "raster/mode_word.h"
#include "scene_fixture.h"

namespace {

// Slot 0 is already filled after scene_create, so the two names added here land in slots 1 and 2.
// The tests below index the table by those positions, so adding another material in SetUp means
// renumbering them.
struct MaterialFixture : testing::Test {
    SceneHolder s;
    uint32_t texels[256 * 256] = {};
    void SetUp() override
    {
        ASSERT_EQ(scene_create(s.scene, 0, 0, 0, 0, 0, 0), 1);
        scene_add_material(s.scene, "Gold");
        scene_add_material(s.scene, "Cat_Floor");
    }
};

TEST_F(MaterialFixture, FindIgnoresCase)
{
    EXPECT_EQ(s->material_count, 3);
    EXPECT_EQ(scene_find_material(s.scene, "OVIK_DEFMAT"), &s->materials[0]);
    EXPECT_EQ(scene_find_material(s.scene, "cat_floor"), &s->materials[2]);
    // "Cat" is a prefix of "Cat_Floor", so this fails if the lookup stops comparing at the end of
    // the shorter name.
    EXPECT_EQ(scene_find_material(s.scene, "Cat"), nullptr);
}

TEST_F(MaterialFixture, SquareCodeSetsSizeAndAddressing)
{
    // Size code 2 means 128 texels a side. Shift 17 with a 7-bit mask takes bits 17 to 23 of u.
    // Shift 10 takes the same bits of v but leaves them seven places up, already multiplied by the
    // row length: 127 * 128 = 0x3F80.
    material_bind_texture(s.scene, "gold", texels, 0x300, 7, 2);
    const Material& m = s->materials[1];
    EXPECT_EQ(m.mode, 0x300);
    EXPECT_EQ(m.param, 7);
    EXPECT_EQ(m.tex_width, 128);
    EXPECT_EQ(m.tex_height, 128);
    EXPECT_EQ(m.size_code, 2);
    EXPECT_EQ(m.texels, texels);
    EXPECT_EQ(m.primary, 1);
    EXPECT_EQ(m.u_shift, 17);
    EXPECT_EQ(m.u_mask, 127);
    EXPECT_EQ(m.v_shift, 10);
    EXPECT_EQ(m.v_mask, 0x3F80);
}

TEST_F(MaterialFixture, OblongCodeKeepsSizeButIsPrimary)
{
    Material& m = s->materials[2];
    // 11 and 12 are marker values that no size code would produce, so finding them afterwards
    // proves that code 6 left the size alone. The addressing does change: 0x3F00 is 63 * 256, or
    // 64 rows of 256 texels.
    m.tex_width = 11;
    m.tex_height = 12;
    material_bind_texture(s.scene, "Cat_Floor", texels, 0x200, 0, 6);
    EXPECT_EQ(m.tex_width, 11);
    EXPECT_EQ(m.tex_height, 12);
    EXPECT_EQ(m.primary, 1);
    EXPECT_EQ(m.v_mask, 0x3F00);
}

TEST_F(MaterialFixture, CodeZeroKeepsAddressingAndIsNotPrimary)
{
    Material m{};
    m.u_shift = 3;
    m.v_mask = 9;
    material_set_texture(&m, texels, MODE_FLAT, 0, 0);
    EXPECT_EQ(m.u_shift, 3);
    EXPECT_EQ(m.v_mask, 9);
    EXPECT_EQ(m.primary, 0);
    EXPECT_EQ(m.texels, texels);  // still stored
    EXPECT_EQ(m.mode, -1);
}

TEST_F(MaterialFixture, RebindingReplaces)
{
    material_bind_texture(s.scene, "Gold", texels, 0x300, 0, 1);
    uint32_t other[32 * 32] = {};
    material_bind_texture(s.scene, "Gold", other, 0x200, 0, 4);
    const Material& m = s->materials[1];
    // The material keeps the caller's pointer, not a copy of the texels, so the array has to
    // outlive every use of the binding.
    EXPECT_EQ(m.texels, other);
    EXPECT_EQ(m.tex_width, 32);
    EXPECT_EQ(m.u_shift, 19);
    EXPECT_EQ(m.mode, 0x200);
}

TEST_F(MaterialFixture, UnknownNameIsReportedAndChangesNothing)
{
    std::unique_ptr<Scene> copy(new Scene);
    Scene& before = *copy;
    // Copying raw bytes carries the padding over too, which keeps memcmp meaningful. Arrays that
    // the scene reaches through pointers are compared by address only.
    std::memcpy(static_cast<void*>(&before), s.scene, sizeof before);
    testing::internal::CaptureStdout();
    material_bind_texture(s.scene, "Silver", texels, 0x300, 0, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Silver\ntexture not in library\n");
    EXPECT_EQ(std::memcmp(&before, s.scene, sizeof before), 0);
}

TEST_F(MaterialFixture, ColourByName)
{
    material_set_colour(s.scene, "GOLD", 0.5f, 0.25f, 1.0f, 0.7f);
    const Material& m = s->materials[1];
    EXPECT_EQ(m.colour[0], 0.5f);
    EXPECT_EQ(m.colour[1], 0.25f);
    EXPECT_EQ(m.colour[2], 1.0f);
    EXPECT_EQ(m.opacity, 0.7f);
    material_set_colour(s.scene, "nothing", 1, 1, 1, 1);  // ignored
}

TEST_F(MaterialFixture, TableHolds256)
{
    // The loop starts at the current count, so each number in a name equals its slot and the last
    // one added is "m255" in slot 255.
    for (int i = s->material_count; i < 256; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "m%d", i);
        scene_add_material(s.scene, name);
    }
    EXPECT_EQ(s->material_count, 256);
    scene_add_material(s.scene, "one too many");
    EXPECT_EQ(s->material_count, 256);
    EXPECT_EQ(scene_find_material(s.scene, "one too many"), nullptr);
    EXPECT_STREQ(s->materials[255].name, "m255");
}

TEST_F(MaterialFixture, LongNamesAreCutTo31)
{
    scene_add_material(s.scene, "a_material_name_that_is_far_too_long_to_keep");
    EXPECT_EQ(std::string(s->materials[3].name), "a_material_name_that_is_far_too");
    // The lookup key is exactly the 31 characters that were kept.
    EXPECT_EQ(scene_find_material(s.scene, "a_material_name_that_is_far_too"), &s->materials[3]);
}

} // namespace
