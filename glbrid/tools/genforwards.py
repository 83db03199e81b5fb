#!/usr/bin/env python3
"""Writes glforwards.inc from the system's GL and GLU headers.

Each line is GLBRID_GL(result, name, (parameters), (arguments)) or the GLU form, in the slot
order of the interfaces: the OpenGL 1.0 functions in ascending byte order of their names, the
GLU functions in the order of GLU_NAMES. Run it again only when that list changes."""
import re, sys

GL10 = """Accum AlphaFunc Begin Bitmap BlendFunc CallList CallLists Clear ClearAccum ClearColor
ClearDepth ClearIndex ClearStencil ClipPlane Color3b Color3bv Color3d Color3dv Color3f Color3fv
Color3i Color3iv Color3s Color3sv Color3ub Color3ubv Color3ui Color3uiv Color3us Color3usv Color4b
Color4bv Color4d Color4dv Color4f Color4fv Color4i Color4iv Color4s Color4sv Color4ub Color4ubv
Color4ui Color4uiv Color4us Color4usv ColorMask ColorMaterial CopyPixels CullFace DeleteLists
DepthFunc DepthMask DepthRange Disable DrawBuffer DrawPixels EdgeFlag EdgeFlagv Enable End EndList
EvalCoord1d EvalCoord1dv EvalCoord1f EvalCoord1fv EvalCoord2d EvalCoord2dv EvalCoord2f EvalCoord2fv
EvalMesh1 EvalMesh2 EvalPoint1 EvalPoint2 FeedbackBuffer Finish Flush Fogf Fogfv Fogi Fogiv
FrontFace Frustum GenLists GetBooleanv GetClipPlane GetDoublev GetError GetFloatv GetIntegerv
GetLightfv GetLightiv GetMapdv GetMapfv GetMapiv GetMaterialfv GetMaterialiv GetPixelMapfv
GetPixelMapuiv GetPixelMapusv GetPolygonStipple GetString GetTexEnvfv GetTexEnviv GetTexGendv
GetTexGenfv GetTexGeniv GetTexImage GetTexLevelParameterfv GetTexLevelParameteriv
GetTexParameterfv GetTexParameteriv Hint IndexMask Indexd Indexdv Indexf Indexfv Indexi Indexiv
Indexs Indexsv InitNames IsEnabled IsList LightModelf LightModelfv LightModeli LightModeliv Lightf
Lightfv Lighti Lightiv LineStipple LineWidth ListBase LoadIdentity LoadMatrixd LoadMatrixf LoadName
LogicOp Map1d Map1f Map2d Map2f MapGrid1d MapGrid1f MapGrid2d MapGrid2f Materialf Materialfv
Materiali Materialiv MatrixMode MultMatrixd MultMatrixf NewList Normal3b Normal3bv Normal3d
Normal3dv Normal3f Normal3fv Normal3i Normal3iv Normal3s Normal3sv Ortho PassThrough PixelMapfv
PixelMapuiv PixelMapusv PixelStoref PixelStorei PixelTransferf PixelTransferi PixelZoom PointSize
PolygonMode PolygonStipple PopAttrib PopMatrix PopName PushAttrib PushMatrix PushName RasterPos2d
RasterPos2dv RasterPos2f RasterPos2fv RasterPos2i RasterPos2iv RasterPos2s RasterPos2sv
RasterPos3d RasterPos3dv RasterPos3f RasterPos3fv RasterPos3i RasterPos3iv RasterPos3s
RasterPos3sv RasterPos4d RasterPos4dv RasterPos4f RasterPos4fv RasterPos4i RasterPos4iv
RasterPos4s RasterPos4sv ReadBuffer ReadPixels Rectd Rectdv Rectf Rectfv Recti Rectiv Rects Rectsv
RenderMode Rotated Rotatef Scaled Scalef Scissor SelectBuffer ShadeModel StencilFunc StencilMask
StencilOp TexCoord1d TexCoord1dv TexCoord1f TexCoord1fv TexCoord1i TexCoord1iv TexCoord1s
TexCoord1sv TexCoord2d TexCoord2dv TexCoord2f TexCoord2fv TexCoord2i TexCoord2iv TexCoord2s
TexCoord2sv TexCoord3d TexCoord3dv TexCoord3f TexCoord3fv TexCoord3i TexCoord3iv TexCoord3s
TexCoord3sv TexCoord4d TexCoord4dv TexCoord4f TexCoord4fv TexCoord4i TexCoord4iv TexCoord4s
TexCoord4sv TexEnvf TexEnvfv TexEnvi TexEnviv TexGend TexGendv TexGenf TexGenfv TexGeni TexGeniv
TexImage1D TexImage2D TexParameterf TexParameterfv TexParameteri TexParameteriv Translated
Translatef Vertex2d Vertex2dv Vertex2f Vertex2fv Vertex2i Vertex2iv Vertex2s Vertex2sv Vertex3d
Vertex3dv Vertex3f Vertex3fv Vertex3i Vertex3iv Vertex3s Vertex3sv Vertex4d Vertex4dv Vertex4f
Vertex4fv Vertex4i Vertex4iv Vertex4s Vertex4sv Viewport""".split()

# gluErrorUnicodeStringEXT has no counterpart in the system's GLU: it is written by hand.
GLU_NAMES = """ErrorString ErrorUnicodeStringEXT Ortho2D Perspective PickMatrix LookAt Project
UnProject ScaleImage Build1DMipmaps Build2DMipmaps NewQuadric DeleteQuadric QuadricNormals
QuadricTexture QuadricOrientation QuadricDrawStyle Cylinder Disk PartialDisk Sphere QuadricCallback
NewTess TessCallback DeleteTess BeginPolygon EndPolygon NextContour TessVertex NewNurbsRenderer
DeleteNurbsRenderer BeginSurface BeginCurve EndCurve EndSurface BeginTrim EndTrim PwlCurve
NurbsCurve NurbsSurface LoadSamplingMatrices NurbsProperty GetNurbsProperty NurbsCallback""".split()


def prototypes(path):
    text = open(path).read()
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    found = {}
    for m in re.finditer(r"^GLAPI\s+([^;#(]*?)\s*GLAPIENTRY\s+(\w+)\s*\(([^;#]*?)\)\s*;", text, re.S | re.M):
        found[m.group(2)] = (" ".join(m.group(1).split()), " ".join(m.group(3).split()))
    return found


def arguments(params):
    if params.strip() in ("", "void"):
        return ""
    names = []
    for p in params.split(","):
        names.append(re.findall(r"\w+", p)[-1])
    return ", ".join(names)


def main():
    gl = prototypes("/usr/include/GL/gl.h")
    glu = prototypes("/usr/include/GL/glu.h")
    names = sorted("gl" + n for n in GL10)
    assert len(names) == 306, len(names)
    out = ["// Written by tools/genforwards.py: the slot order of IOpenGL and IOpenGLU.\n"]
    for n in names:
        ret, params = gl[n]
        # glVertex3f writes the vertex trace before it forwards: its body is written by hand.
        kind = "GLBRID_GL_OWN" if n == "glVertex3f" else "GLBRID_GL"
        out.append(f"{kind}({ret}, {n}, ({params}), ({arguments(params)}))\n")
    assert len(GLU_NAMES) == 44
    for n in GLU_NAMES:
        n = "glu" + n
        if n == "gluErrorUnicodeStringEXT":
            out.append("GLBRID_GLU_OWN(const wchar_t*, gluErrorUnicodeStringEXT, (GLenum error), (error))\n")
            continue
        ret, params = glu[n]
        out.append(f"GLBRID_GLU({ret}, {n}, ({params}), ({arguments(params)}))\n")
    open(sys.argv[1] if len(sys.argv) > 1 else "glforwards.inc", "w").writelines(out)


main()
