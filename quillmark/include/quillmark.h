/* quillmark: image filters over raw 8-bit pixel buffers.
 *
 * Buffer convention shared by every export: `src` and `dst` point to `height` rows of `stride` bytes
 * each (the same stride for both); a row holds `width` pixels of n bytes, B, G, R or B, G, R, A, with
 * n = stride / width (integer division), which must be 3 or 4. Bytes of a row past width * n belong
 * to the caller and are never written. Only the B, G, R bytes of `dst` are written (a grey result
 * goes into all three); alpha bytes keep their value. `src` is only read; `src` and `dst` may be the
 * same buffer, since `dst` is written only after the filter has finished.
 *
 * Errors leave an export as a C++ `cv::Exception`, and only as one: code -215 (cv::Error::StsAssert)
 * for a refused argument, with the failed condition as message and the export's name as function;
 * errors of OpenCV pass through with their own codes; running out of memory is
 * cv::Error::StsNoMem. On any error `dst` keeps its contents.
 *
 * Sizes are held to what the picture can use: a kernel, window or radius (2 r + 1 across) may
 * span at most twice the picture's larger side plus one, or 65 pixels on small pictures; a
 * Gaussian sigma at most a sixth of that span; pass and iteration counts at most 100.
 */
#ifndef QUILLMARK_H
#define QUILLMARK_H

#if defined(_WIN32)
#define QM_CALL __stdcall
#define QM_EXPORT
#else
#define QM_CALL
#define QM_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Monochrome pencil drawing: strokes along the picture's edges times a tone map rendered with the
 * paper texture `tex` (its own width, height and stride; 3 or 4 channels; shorter side at least
 * 205 pixels). halfLength <= 0 picks the stroke length (a hundredth of the shorter side, at least
 * 1), at most 1024; directions up to 180 (0 or fewer draw no strokes); gamma finite and >= 0,
 * darkening strokes above 1. Writes one grey value. */
QM_EXPORT void QM_CALL Quillmark(const unsigned char* src, unsigned char* dst, int width, int height,
                                 int stride, const unsigned char* tex, int texWidth, int texHeight,
                                 int texStride, int halfLength, int directions, double gamma);
/* Coloured pencil drawing; arguments as for Quillmark. */
QM_EXPORT void QM_CALL ColorQuillmark(const unsigned char* src, unsigned char* dst, int width,
                                      int height, int stride, const unsigned char* tex,
                                      int texWidth, int texHeight, int texStride, int halfLength,
                                      int directions, double gamma);
/* L0 gradient minimisation: flat patches with crisp borders; lambda weights the smoothing, kappa
 * is the growth factor of the penalty weight. */
QM_EXPORT void QM_CALL L0Smoothing(const unsigned char* src, unsigned char* dst, int width,
                                   int height, int stride, float lambda, float kappa);
/* Oil paint by intensity bins over a (2 radius + 1) square window; radius 1..8, levels 1..255. */
QM_EXPORT void QM_CALL OilPaint(const unsigned char* src, unsigned char* dst, int width, int height,
                                int stride, int radius, int levels);
/* Skin smoothing: blur size of the difference image (odd, a kernel size as above), mix percent,
 * midtone lift. */
QM_EXPORT void QM_CALL Dermabrasion(const unsigned char* src, unsigned char* dst, int width,
                                    int height, int stride, int blurSize, int mixPercent,
                                    int midtoneLift);
/* Fixed colour grading over a coherence shock filter; the two trailing words are ignored. */
QM_EXPORT void QM_CALL GTA5Style(const unsigned char* src, unsigned char* dst, int width,
                                 int height, int stride, int ignored1, int ignored2);
/* Coherent line drawing, black lines on white (grey result): flow radius, flow iterations,
 * sigma c of the edge detector, sigma m of the smoothing along the flow (both finite and > 0);
 * flow iterations at most 100; last word ignored. The picture needs at least 2 x 2 pixels. */
QM_EXPORT void QM_CALL LineDrawing(const unsigned char* src, unsigned char* dst, int width,
                                   int height, int stride, int flowRadius, int flowIterations,
                                   float sigmaC, float sigmaM, int ignored);
/* Texture overlays read their texture file from the caller's working folder at every call and
 * stretch it over the picture; the strength (percent) must be finite. A missing or undecodable
 * texture is refused.
 * Texture overlay "vudo_caiqian.jpg" (screen, then overlay), mixed in by strength percent. */
QM_EXPORT void QM_CALL VudoCQ(const unsigned char* src, unsigned char* dst, int width, int height,
                              int stride, float strength);
/* Life sketch: the picture moved towards grey, screened with "vudo_LifeSketch_wenli2.jpg". */
QM_EXPORT void QM_CALL VudoLifeSketch(const unsigned char* src, unsigned char* dst, int width,
                                      int height, int stride, float strength);
/* Snow: the texture "vudo_xueye.jpg" screened over the picture by strength percent. */
QM_EXPORT void QM_CALL VudoSnow(const unsigned char* src, unsigned char* dst, int width, int height,
                                int stride, float strength);
/* Oil-paint canvas "vudo_yhwl.jpg" overlaid on the picture, mixed in by strength percent. */
QM_EXPORT void QM_CALL VudoOilPaint(const unsigned char* src, unsigned char* dst, int width,
                                    int height, int stride, float strength);
/* Coherence-enhancing shock filter: Sobel aperture, structure-tensor block size, blend of the
 * shocked picture per pass (0..1), number of passes (at most 100). */
QM_EXPORT void QM_CALL CoherenceFilter(const unsigned char* src, unsigned char* dst, int width,
                                       int height, int stride, int sobelSize, int blockSize,
                                       float blend, int iterations);
/* Cartoon look by OpenCV's stylization with sigma_s and sigma_r passed unchanged. */
QM_EXPORT void QM_CALL Cartoon(const unsigned char* src, unsigned char* dst, int width, int height,
                               int stride, float sigmaS, float sigmaR);
/* High-pass sharpening: Gaussian sigma of the detail, number of overlay passes (at most 100). */
QM_EXPORT void QM_CALL HighPassSharpen(const unsigned char* src, unsigned char* dst, int width,
                                       int height, int stride, float sigma, int count);
/* Mean over a kernelSize x kernelSize window, mirrored border. */
QM_EXPORT void QM_CALL BoxFilter(const unsigned char* src, unsigned char* dst, int width,
                                 int height, int stride, int kernelSize);
/* Gaussian blur of standard deviation sigma (> 0), kernel size derived from sigma. */
QM_EXPORT void QM_CALL GaussFilter(const unsigned char* src, unsigned char* dst, int width,
                                   int height, int stride, double sigma);
/* Median over a kernelSize x kernelSize window; kernelSize odd. */
QM_EXPORT void QM_CALL MedianFilter(const unsigned char* src, unsigned char* dst, int width,
                                    int height, int stride, int kernelSize);
/* Blocks of about cellSize x cellSize pixels; cellSize finite and > 0, at most the picture's
 * width and height. */
QM_EXPORT void QM_CALL Mosaic(const unsigned char* src, unsigned char* dst, int width, int height,
                              int stride, float cellSize);
/* Marks the faces found (rectangles and their count): detector scale (finite, at most the
 * picture's larger side), minimum neighbours, minimum and maximum face width in pixels. */
QM_EXPORT void QM_CALL FaceDetect(const unsigned char* src, unsigned char* dst, int width,
                                  int height, int stride, float scale, int minNeighbours,
                                  int minFaceWidth, int maxFaceWidth);
/* Dark-channel dehazing refined by the domain transform: patch radius, spatial and colour sigma
 * (both > 0 and finite, the spatial one a kernel size as above, at most a million times the
 * colour one), transmission exponent, brightening percent. */
QM_EXPORT void QM_CALL HazeRemoval(const unsigned char* src, unsigned char* dst, int width,
                                   int height, int stride, int radius, float sigmaSpatial,
                                   float sigmaColor, float exponent, float brighten);
/* Boundary-constraint dehazing: airlight radius, boundary colours C0 and C1, recovery exponent. */
QM_EXPORT void QM_CALL BoundDehaze(const unsigned char* src, unsigned char* dst, int width,
                                   int height, int stride, int radius, float c0, float c1,
                                   float delta);
/* Dark-channel dehazing refined by the guided filter: patch radius, guided radius, guided eps,
 * transmission exponent, brightening percent. */
QM_EXPORT void QM_CALL DarkChannelDeHaze(const unsigned char* src, unsigned char* dst, int width,
                                         int height, int stride, int radius, int guidedRadius,
                                         double eps, float exponent, float brighten);
/* Restores the pixels whose mask grey value is not 0. The mask has the source's width, height,
 * stride and channel count. method: 0 Navier-Stokes, 1 Telea. */
QM_EXPORT void QM_CALL Inpaint(const unsigned char* src, const unsigned char* mask,
                               unsigned char* dst, int width, int height, int stride, int radius,
                               int method);
/* Stretches each channel on its own to 0..255 after clipping the fraction `clip` at both ends. */
QM_EXPORT void QM_CALL AutoLevel(const unsigned char* src, unsigned char* dst, int width,
                                 int height, int stride, double clip);
/* Stretches all channels by one mapping after clipping the fraction `clip` at both ends. */
QM_EXPORT void QM_CALL AutoContrast(const unsigned char* src, unsigned char* dst, int width,
                                    int height, int stride, double clip);
/* Star-glow texture "vudo_xingmang.jpg" by soft light, mixed in by strength percent. */
QM_EXPORT void QM_CALL VudoXingMang(const unsigned char* src, unsigned char* dst, int width,
                                    int height, int stride, float strength);
/* Oil paint with the canvas texture "yhwl.jpg" from the caller's working folder: radius 1..8,
 * levels 1..255 (clamped), texture exponent finite and >= 0 (0 leaves the canvas out). */
QM_EXPORT void QM_CALL OilPaintWithTexture(const unsigned char* src, unsigned char* dst, int width,
                                           int height, int stride, int radius, int levels,
                                           float textureExponent);
/* Multi-scale retinex with colour restoration: largest sigma, number of scales (at most 8),
 * scale mode, stretch width in standard deviations. */
QM_EXPORT void QM_CALL MSRCR(const unsigned char* src, unsigned char* dst, int width, int height,
                             int stride, int scale, int scaleCount, int scaleMode, float cvar);
/* Colour-dodge pencil sketch at `level` percent. */
QM_EXPORT void QM_CALL Sketch(const unsigned char* src, unsigned char* dst, int width, int height,
                              int stride, double level);
/* Dark edges on white from the Sobel derivatives of each channel. */
QM_EXPORT void QM_CALL FindEdge(const unsigned char* src, unsigned char* dst, int width,
                                int height, int stride);
/* Coloured crayon sketch; the two trailing words are ignored. Windows name "_Crayon@28". */
QM_EXPORT void QM_CALL Crayon(const unsigned char* src, unsigned char* dst, int width, int height,
                              int stride, int ignored1, int ignored2);
/* Boundary-constraint dehazing with the dark-channel airlight; arguments as for BoundDehaze.
 * Windows name "_DenseDehaze@36". */
QM_EXPORT void QM_CALL DenseDehaze(const unsigned char* src, unsigned char* dst, int width,
                                   int height, int stride, int radius, float c0, float c1,
                                   float delta);
/* Boundary-constraint transmission smoothing; arguments as for BoundDehaze.
 * Windows name "_TSmoothing@36". */
QM_EXPORT void QM_CALL TSmoothing(const unsigned char* src, unsigned char* dst, int width,
                                  int height, int stride, int radius, float c0, float c1,
                                  float delta);

#ifdef __cplusplus
}
#endif

#endif /* QUILLMARK_H */
