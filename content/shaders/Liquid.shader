// Liquid: draws the liquid where its field (_LiquidField, the blobs added up) passes
// "_Threshold". Near the edge it is outlined in "_OutlineColor" for "_OutlineWidth" world
// units; inside it is "_Color" times the pattern "_MainTex", whose coordinates are the world
// position transformed by "_Rotation" (a matrix game code writes each frame to make the
// pattern swing) and then by the texture's scale and offset. "_Highlight" lights the rim
// from the upper left. "_BlobScale" is read by the engine: how far each blob reaches, in
// units of its sprite's or shape's half size. File format: see Sprites-Default.shader.
#pragma liquid
#pragma blend SrcAlpha OneMinusSrcAlpha
#pragma queue 3000
--- vertex
uniform mat4 bm_MatrixInvVP;
in vec3 a_Position;
out vec2 v_World;
void main() {
  gl_Position = vec4(a_Position.xy, 0.0, 1.0);
  vec4 world = bm_MatrixInvVP * vec4(a_Position.xy, 0.0, 1.0);
  v_World = world.xy / world.w;
}
--- fragment
uniform sampler2D _LiquidField;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform mat4 _Rotation;
uniform vec4 _Color = vec4(1.0, 0.76, 0.68, 1.0);
uniform vec4 _OutlineColor = vec4(0.62, 0.3, 0.3, 1.0);
uniform float _Threshold = 0.5;
uniform float _OutlineWidth = 0.06;
uniform float _Highlight = 0.2;
uniform float _BlobScale = 1.7;
uniform float bm_PixelsPerUnit;
uniform vec4 _ScreenParams;
in vec2 v_World;
out vec4 fragColor;

float Field(vec2 uv) {
  return texture(_LiquidField, uv).r;
}

void main() {
  vec2 texel = 1.0 / _ScreenParams.xy;
  vec2 uv = gl_FragCoord.xy * texel;
  float v = Field(uv);
  if (v < _Threshold * 0.25) discard;
  vec2 gradient = 0.5 * vec2(Field(uv + vec2(texel.x, 0.0)) - Field(uv - vec2(texel.x, 0.0)),
                             Field(uv + vec2(0.0, texel.y)) - Field(uv - vec2(0.0, texel.y)));
  float slope = max(length(gradient), 1e-5);
  // Pixels from the edge, inside positive: the field's excess over its slope per pixel.
  float inside = (v - _Threshold) / slope;
  float coverage = clamp(inside + 0.5, 0.0, 1.0);
  if (coverage <= 0.0) discard;
  float outline = _OutlineWidth * bm_PixelsPerUnit;
  float fillShare = clamp(inside - outline + 0.5, 0.0, 1.0);

  vec2 p = (_Rotation * vec4(v_World, 0.0, 1.0)).xy * _MainTex_ST.xy + _MainTex_ST.zw;
  vec4 fill = _Color * texture(_MainTex, p);
  vec2 outward = -gradient / slope;
  float rim = 1.0 - clamp((inside - outline) / (outline * 3.0 + 2.0), 0.0, 1.0);
  fill.rgb += _Highlight * rim * max(dot(outward, normalize(vec2(-0.6, 0.8))), 0.0);
  vec4 color = mix(_OutlineColor, fill, fillShare);
  fragColor = vec4(color.rgb, color.a * coverage);
}
