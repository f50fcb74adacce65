// LiquidBlob: one blob of the liquid pass, added into the liquid's field. The quad's texture
// coordinates run from -1 to 1 across the blob; the blob adds (1 - r^2)^2 times its weight
// (the vertex alpha), which is 1 at its centre and falls smoothly to 0 at its rim, so that
// neighbouring blobs merge into one surface. File format: see Sprites-Default.shader.
#pragma blend One One
--- vertex
uniform mat4 bm_MatrixVP;
in vec3 a_Position;
in vec4 a_Color;
in vec2 a_TexCoord;
out vec2 v_Offset;
out float v_Weight;
void main() {
  gl_Position = bm_MatrixVP * vec4(a_Position, 1.0);
  v_Offset = a_TexCoord;
  v_Weight = a_Color.a;
}
--- fragment
in vec2 v_Offset;
in float v_Weight;
out vec4 fragColor;
void main() {
  float r2 = dot(v_Offset, v_Offset);
  if (r2 >= 1.0) discard;
  float falloff = (1.0 - r2) * (1.0 - r2);
  fragColor = vec4(falloff * v_Weight, 0.0, 0.0, 0.0);
}
