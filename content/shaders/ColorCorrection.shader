// ColorCorrection: the saturation of ColorCorrectionCurves. "_Saturation" 1 keeps the
// picture, 0 makes it grey (Rec. 601 luma), above 1 makes it more colourful. File format: see
// Sprites-Default.shader.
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
uniform float _Saturation = 1.0;
in vec2 v_TexCoord;
out vec4 fragColor;
void main() {
  vec4 c = texture(_MainTex, v_TexCoord);
  float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  fragColor = vec4(mix(vec3(luma), c.rgb, _Saturation), c.a);
}
