uniform highp mat4 uPMatrix;
uniform highp mat4 uMVMatrix;
in highp vec2 aVertexPosition;
in highp vec2 aTextureCoord;
out highp vec2 vTextureCoord;

void main(void)
{
    gl_Position = uPMatrix * uMVMatrix * vec4(aVertexPosition, 0.0, 1.0);
    vTextureCoord = aTextureCoord;
}
