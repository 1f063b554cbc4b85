#version 150
#define ZEL_GL_3_2 %1
#if defined(GL_ARB_shader_atomic_counters) && defined(GL_ARB_shader_image_load_store) && defined(GL_ARB_shading_language_420pack) && ZEL_GL_3_2 == 0
#define ZEL_GL_4_2 1
#extension GL_ARB_shader_atomic_counters : enable
#extension GL_ARB_shader_image_load_store : enable
#extension GL_ARB_shading_language_420pack : enable
#else
#define ZEL_GL_4_2 0
#endif
#include "ShaderBitEncoding.glslh"

uniform int u_NodeBufferImageWidth;
uniform uint u_DrawID;

#if ZEL_GL_4_2
layout(binding = 0, offset = 0) uniform atomic_uint u_HeadCounter;
layout(r32ui) coherent uniform uimage2D u_HeadPointerImage;
layout(rgba32ui) coherent uniform uimage2D u_NodeBufferImage;

void main()
{
    uint count = atomicCounterIncrement(u_HeadCounter);
    // The node buffer is square: a fragment past its last texel joins no list.
    uint capacity = uint(u_NodeBufferImageWidth) * uint(u_NodeBufferImageWidth);
    if (count >= capacity)
        discard;
    uint previous = imageAtomicExchange(u_HeadPointerImage, ivec2(gl_FragCoord.xy), count + 1u);
    int w = u_NodeBufferImageWidth;
    ivec2 node = ivec2(int(count) % w, int(count) / w);
    imageStore(u_NodeBufferImage, node,
               uvec4(previous, uint(gl_PrimitiveID + 1), floatBitsToUint(gl_FragCoord.z), u_DrawID));
}
#else
out uvec4 out_HeadPointer;
out uvec4 out_NodeBuffer;

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    out_HeadPointer = uvec4(uint(pixel.x + pixel.y * u_NodeBufferImageWidth + 1), 0u, 0u, 0u);
    out_NodeBuffer = uvec4(0u, uint(gl_PrimitiveID + 1), floatBitsToUint(gl_FragCoord.z), u_DrawID);
}
#endif
