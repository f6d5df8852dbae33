// The key moment of every scene drawn with the program's pipeline into
// contact/scenes.png of the output directory.
#pragma once
#include "datagen/registry.h"

bool write_scene_contact(const GeneratorContext& context);
