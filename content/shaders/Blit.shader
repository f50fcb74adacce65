// Blit: copies "_MainTex" unchanged; the passthrough of screen effects. A blit draws one quad
// with a_Position in clip space and a_TexCoord 0..1. File format: see Sprites-Default.shader.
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
in vec2 v_TexCoord;
out vec4 fragColor;
void main() {
  fragColor = texture(_MainTex, v_TexCoord);
}
