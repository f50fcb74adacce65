// Text: glyphs from a font's atlas, whose alpha is the glyph's coverage, in the vertex colour
// (the text's colour and its rich-text colours) times "_Color". File format: see
// Sprites-Default.shader.
#pragma blend SrcAlpha OneMinusSrcAlpha
#pragma queue 3000
--- vertex
uniform mat4 bm_MatrixVP;
in vec3 a_Position;
in vec4 a_Color;
in vec2 a_TexCoord;
out vec4 v_Color;
out vec2 v_TexCoord;
void main() {
  gl_Position = bm_MatrixVP * vec4(a_Position, 1.0);
  v_Color = a_Color;
  v_TexCoord = a_TexCoord;
}
--- fragment
uniform sampler2D _MainTex;
uniform vec4 _Color = vec4(1.0, 1.0, 1.0, 1.0);
in vec4 v_Color;
in vec2 v_TexCoord;
out vec4 fragColor;
void main() {
  vec4 tint = v_Color * _Color;
  fragColor = vec4(tint.rgb, tint.a * texture(_MainTex, v_TexCoord).a);
}
