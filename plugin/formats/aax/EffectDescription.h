#pragma once
// What the AAX binary tells its host: one effect with its names, category, a mono and a stereo
// variant, the procedures that make an instance and its editor, and the package's maker and
// version.
#include "aax/AAX_ICollection.h"

namespace brenvale {

// The effect's identifier within the package (maker's domain, format, product).
inline constexpr const char* kAAXEffectID = "com.tallmor.aax.Brenvale";

// The description with the product's own name text.
AAX_Result GetEffectDescriptions(AAX_ICollection* collection);

// The description with a given name text: one name (and package name) per line, up to the
// first empty line.
AAX_Result DescribeEffect(AAX_ICollection* collection, const char* nameText);

// The two registered procedures: a new instance (its AAX_IEffectParameters) and a new editor
// (its AAX_IEffectGUI); nullptr when it cannot be made. The caller owns the result.
void* CreateEffectParameters();
void* CreateEffectGUI();

}  // namespace brenvale
