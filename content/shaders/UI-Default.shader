// UI-Default: the graphics of canvases. The vertex colour (the graphic's colour, its alpha times
// its CanvasRenderer's) times "_MainTex" (an image's sprite, a text's font atlas, plain white for
// a bare rectangle) times "_Color". The texture's offset and scale apply, so that code may
// scroll a UI element's picture through its own material. File format: see
// Sprites-Default.shader.
#pragma blend SrcAlpha OneMinusSrcAlpha
#pragma queue 3000
--- vertex
uniform mat4 bm_MatrixVP;
uniform vec4 _MainTex_ST;
in vec3 a_Position;
in vec4 a_Color;
in vec2 a_TexCoord;
out vec4 v_Color;
out vec2 v_TexCoord;
void main() {
  gl_Position = bm_MatrixVP * vec4(a_Position, 1.0);
  v_Color = a_Color;
  v_TexCoord = a_TexCoord * _MainTex_ST.xy + _MainTex_ST.zw;
}
--- fragment
uniform sampler2D _MainTex;
uniform vec4 _Color = vec4(1.0, 1.0, 1.0, 1.0);
in vec4 v_Color;
in vec2 v_TexCoord;
out vec4 fragColor;
void main() {
  fragColor = texture(_MainTex, v_TexCoord) * v_Color * _Color;
}
