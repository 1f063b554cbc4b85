uniform highp mat4 uPMatrix;
in highp vec2 aVertexPosition;
in highp vec2 aTextureCoord;
out highp vec2 vTextureCoord;

void main(void)
{
    gl_Position = uPMatrix * vec4(aVertexPosition, 0.0, 1.0);
    vTextureCoord = aTextureCoord;
}
