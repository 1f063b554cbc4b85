#pragma once

namespace Oberline {
namespace Zel {

class Texture;

// The BRDF the lighting maps are integrated against; the value reaches the GLSL
// as ZEL_BRDF.
enum ShadingModel
{
    ShadingTraditional = 0,
    ShadingEnergyConserving = 1,
    ShadingPhysicallyBased = 2,
    ShadingLambertianDiffuse = 3,
    ShadingOrenNayarDiffuse = 4,
};

// Levels of a prefiltered map: halving both sides until the smaller reaches 1.
int MaxLODLevel(int width, int height);

// A lat-long map whose level j holds the environment integrated at roughness
// j / (levels - 1). Null when the program does not build.
Texture *CreatePrefilteredLatLongEnvMap(Texture *source, int width, int height, unsigned int numSamples,
                                        ShadingModel model);
// The (N.V, roughness) table of the split-sum approximation, with the
// prefiltered level of each roughness in blue. Null when the program does not build.
Texture *CreatePreintegratedBRDFTable(int width, int height, unsigned int numLODLevels, ShadingModel model);

} // namespace Zel
} // namespace Oberline
