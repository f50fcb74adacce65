// Mesh: a flat shape in "_Color" (times "_MainTex"), with the blend set-ups that game code
// switches between: "_SrcBlend" / "_DstBlend" (blend-factor codes) choose the blending,
// _ALPHATEST_ON cuts away pixels whose alpha is below "_Cutoff", _ALPHAPREMULTIPLY_ON
// multiplies the colour by its alpha (for a One / OneMinusSrcAlpha set-up), _ALPHABLEND_ON
// marks the fading set-up (the blend factors do the work). File format: see
// Sprites-Default.shader.
#pragma blend SrcAlpha OneMinusSrcAlpha
#pragma queue 2000
#pragma keywords _ALPHATEST_ON _ALPHABLEND_ON _ALPHAPREMULTIPLY_ON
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
uniform float _Cutoff = 0.5;
in vec4 v_Color;
in vec2 v_TexCoord;
out vec4 fragColor;
void main() {
  vec4 c = texture(_MainTex, v_TexCoord) * v_Color * _Color;
#ifdef _ALPHATEST_ON
  if (c.a < _Cutoff) discard;
#endif
#ifdef _ALPHAPREMULTIPLY_ON
  c.rgb *= c.a;
#endif
  fragColor = c;
}
