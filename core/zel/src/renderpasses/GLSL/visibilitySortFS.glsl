#version 150
#extension GL_ARB_shader_atomic_counters : enable
#extension GL_ARB_shader_image_load_store : enable
#extension GL_ARB_shading_language_420pack : enable
#extension GL_ARB_shader_bit_encoding : enable
#define MAX_DEPTH 50u

uniform usampler2D u_SamplerHeadPointer;
layout(rgba32ui) coherent uniform uimage2D u_NodeBufferImage;
uniform int u_NodeBufferImageWidth;
in vec2 vo_TexCoord;

ivec2 nodeTexel(uint pointer)
{
    int n = int(pointer) - 1;
    return ivec2(n % u_NodeBufferImageWidth, n / u_NodeBufferImageWidth);
}

void main()
{
    uint head = texelFetch(u_SamplerHeadPointer, ivec2(gl_FragCoord.xy), 0).r;
    if (head == 0u)
        discard;

    // Payload per entry; node[i] is where entry i was read, next[i] its link.
    uint node[MAX_DEPTH];
    uint next[MAX_DEPTH];
    uint primitive[MAX_DEPTH];
    uint drawID[MAX_DEPTH];
    float depth[MAX_DEPTH];
    int count = 0;
    uint pointer = head;
    while (pointer != 0u && uint(count) < MAX_DEPTH) {
        uvec4 record = imageLoad(u_NodeBufferImage, nodeTexel(pointer));
        node[count] = pointer;
        next[count] = record.r;
        primitive[count] = record.g;
        depth[count] = uintBitsToFloat(record.b);
        drawID[count] = record.a;
        pointer = record.r;
        ++count;
    }

    // Iterative quicksort on depth; the smaller part is taken first, so 16
    // levels hold any list of MAX_DEPTH entries.
    int stackBegin[16];
    int stackEnd[16];
    int top = 0;
    stackBegin[0] = 0;
    stackEnd[0] = count - 1;
    top = 1;
    while (top > 0) {
        --top;
        int lo = stackBegin[top];
        int hi = stackEnd[top];
        if (lo >= hi)
            continue;
        float pivotDepth = depth[lo];
        uint pivotPrimitive = primitive[lo];
        uint pivotDraw = drawID[lo];
        int i = lo;
        int j = hi;
        while (i < j) {
            while (i < j && depth[j] > pivotDepth)
                --j;
            if (i < j) {
                depth[i] = depth[j];
                primitive[i] = primitive[j];
                drawID[i] = drawID[j];
                ++i;
            }
            while (i < j && !(depth[i] > pivotDepth))
                ++i;
            if (i < j) {
                depth[j] = depth[i];
                primitive[j] = primitive[i];
                drawID[j] = drawID[i];
                --j;
            }
        }
        depth[i] = pivotDepth;
        primitive[i] = pivotPrimitive;
        drawID[i] = pivotDraw;
        int leftSize = i - lo;
        int rightSize = hi - i;
        if (leftSize < rightSize) {
            stackBegin[top] = i + 1;
            stackEnd[top] = hi;
            stackBegin[top + 1] = lo;
            stackEnd[top + 1] = i - 1;
        } else {
            stackBegin[top] = lo;
            stackEnd[top] = i - 1;
            stackBegin[top + 1] = i + 1;
            stackEnd[top + 1] = hi;
        }
        top += 2;
    }

    for (int k = 0; k < count; ++k)
        imageStore(u_NodeBufferImage, nodeTexel(node[k]),
                   uvec4(next[k], primitive[k], floatBitsToUint(depth[k]), drawID[k]));
}
