// Vignette: VignetteAndChromaticAberration. "_Intensity" darkens towards the corners (1: they
// go black); "_ChromaticAberration" moves red outwards and blue inwards by that many pixels at
// the corners. File format: see Sprites-Default.shader.
#pragma blend off
--- vertex
in vec3 a_Position;
in vec2 a_TexCoord;
out vec2 v_TexCoord;
void main() {
  gl_Position = vec4(a_Position.xy, 0.0, 1.0);
  v_TexCoord = a_TexCoord;
}
--- fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Intensity = 0.036;
uniform float _ChromaticAberration = 0.2;
in vec2 v_TexCoord;
out vec4 fragColor;
void main() {
  vec2 centred = v_TexCoord * 2.0 - 1.0;
  float r2 = dot(centred, centred) * 0.5;
  vec2 shift = centred * 0.7071 * _ChromaticAberration * _MainTex_TexelSize.xy;
  vec4 c = texture(_MainTex, v_TexCoord);
  c.r = texture(_MainTex, v_TexCoord - shift).r;
  c.b = texture(_MainTex, v_TexCoord + shift).b;
  c.rgb *= clamp(1.0 - _Intensity * r2, 0.0, 1.0);
  fragColor = c;
}
