// RGBAberration: the game's broken-screen effect, applied to the source image "_MainTex".
//   _AberrationOffset  pixels by which red and blue part from green at the picture's edges,
//                      growing from nothing at the centre
//   _Distortion        barrel distortion: points move outwards by this times their squared
//                      distance from the centre (0: none); what falls outside is black
//   _DistortionOffset  zoom of the distorted picture (1: none; above 1 enlarges the middle,
//                      below 1 shrinks the picture inside a black border)
//   _Brightness        multiplies the colour
//   _Vignette          darkening towards the corners: the colour times 1 - _Vignette * r^2,
//                      r from 0 at the centre to 1 at the corners
// File format: see Sprites-Default.shader.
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
uniform float _AberrationOffset = 0.25;
uniform float _Distortion = 0.05;
uniform float _DistortionOffset = 1.0;
uniform float _Brightness = 1.0;
uniform float _Vignette = 0.05;
in vec2 v_TexCoord;
out vec4 fragColor;
void main() {
  vec2 p = v_TexCoord * 2.0 - 1.0;
  float r2 = dot(p, p) * 0.5;
  float zoom = abs(_DistortionOffset) > 0.001 ? _DistortionOffset : 0.001;
  vec2 q = p * (1.0 + _Distortion * r2) / zoom;
  vec2 uv = q * 0.5 + 0.5;
  if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) {
    fragColor = vec4(0.0, 0.0, 0.0, 1.0);
    return;
  }
  vec2 shift = q * 0.7071 * _AberrationOffset * _MainTex_TexelSize.xy;
  vec4 c = texture(_MainTex, uv);
  c.r = texture(_MainTex, uv + shift).r;
  c.b = texture(_MainTex, uv - shift).b;
  c.rgb *= _Brightness * clamp(1.0 - _Vignette * r2, 0.0, 1.0);
  fragColor = c;
}
