// Blur: BlurOptimized's separable blur. Pass 0 blurs across, pass 1 down, each with seven taps
// "_BlurSize" pixels apart. File format: see Sprites-Default.shader.
#pragma blend off
--- common
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSize = 1.0;
vec4 Blur(vec2 uv, vec2 direction) {
  const float weights[4] = float[4](0.324, 0.232, 0.0855, 0.0205);
  vec2 step = direction * _MainTex_TexelSize.xy * _BlurSize;
  vec4 sum = texture(_MainTex, uv) * weights[0];
  for (int i = 1; i < 4; ++i) {
    sum += texture(_MainTex, uv + step * float(i)) * weights[i];
    sum += texture(_MainTex, uv - step * float(i)) * weights[i];
  }
  return sum / (weights[0] + 2.0 * (weights[1] + weights[2] + weights[3]));
}
--- vertex
in vec3 a_Position;
in vec2 a_TexCoord;
out vec2 v_TexCoord;
void main() {
  gl_Position = vec4(a_Position.xy, 0.0, 1.0);
  v_TexCoord = a_TexCoord;
}
--- fragment
in vec2 v_TexCoord;
out vec4 fragColor;
void main() {
  fragColor = Blur(v_TexCoord, vec2(1.0, 0.0));
}
--- fragment 1
in vec2 v_TexCoord;
out vec4 fragColor;
void main() {
  fragColor = Blur(v_TexCoord, vec2(0.0, 1.0));
}
