// Sprites-Default: a sprite's texture, tinted by the renderer's colour and "_Color".
//
// A shader file is GLSL 330 core in sections. Lines before the first section are comments
// and directives: "#pragma blend <src> <dst>" (or "off"), "#pragma queue <n>",
// "#pragma keywords <A> <B> ..." (variants; an enabled keyword is #define'd) and
// "#pragma liquid" (a liquid composite). Sections start with "--- common", "--- vertex" or
// "--- fragment"; "--- vertex 1" and "--- fragment 1" begin pass 1, and so on. The engine puts
// "#version 330 core" first. Attributes: a_Position, a_Color, a_TexCoord. Uniforms it fills:
// bm_MatrixVP, bm_MatrixInvVP, _Time, _ScreenParams, bm_PixelsPerUnit, and every material
// property by name (with <texture>_ST and <texture>_TexelSize). An initialiser is the default.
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
