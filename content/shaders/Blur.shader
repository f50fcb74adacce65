// Blur: BlurOptimized's separable Gaussian. Pass 0 blurs across, pass 1 down, with a standard
// deviation of "_BlurSigma" texels. Taps lie at most two texels apart: each fetch between two
// texels, at the point where bilinear filtering gives them their Gaussian weights, so the
// kernel is the true one with no gaps in it. Sigma is kept small (BlurOptimized blurs a
// smaller picture for a wide blur), which bounds the taps; a few more than 3 sigma are read.
// File format: see Sprites-Default.shader.
#pragma blend off
--- common
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurSigma = 1.0;
vec4 Blur(vec2 uv, vec2 direction) {
  float sigma = clamp(_BlurSigma, 0.05, 4.0);
  float k = -0.5 / (sigma * sigma);
  int pairs = int(ceil(1.5 * sigma + 0.5));
  vec2 texel = direction * _MainTex_TexelSize.xy;
  vec4 sum = texture(_MainTex, uv);
  float total = 1.0;
  for (int i = 0; i < pairs; ++i) {
    float a = float(2 * i + 1);
    float b = a + 1.0;
    float wa = exp(k * a * a);
    float wb = exp(k * b * b);
    float w = wa + wb;
    vec2 offset = texel * ((a * wa + b * wb) / w);
    sum += (texture(_MainTex, uv + offset) + texture(_MainTex, uv - offset)) * w;
    total += 2.0 * w;
  }
  return sum / total;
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
