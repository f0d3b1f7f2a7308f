/*
 * Turns JPEG bytes into Cairo surfaces and back, with libjpeg reading and writing rows straight in
 * the surface's pixel memory. The public methods hold the result and the error state, while the
 * helpers run the libjpeg calls and answer with a bool. A fatal libjpeg error jumps out of the
 * running call to the helper's setjmp branch, which cleans up and answers false; the public method
 * then makes an Error of the stored message.
 */
#include "platform/ui/JpegCodec.h"

#include <cairo.h>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include <bit>
#include <string>

namespace ui {
namespace {

// ARGB32 is a native 32-bit word with alpha in its top byte, so the pixel 0xFF102030 lies in
// little-endian memory as 30 20 10 FF: blue, green, red, alpha.
static_assert(std::endian::native == std::endian::little,
              "Cairo's ARGB32 pixels are read as BGRA bytes: this file assumes a little-endian machine");

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to
// the setjmp of the call in progress. Only plain C data lives between the two.
struct ErrorManager {
    // Must stay the first member: exitWithError gets a pointer to this base and casts it back to
    // the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // The surface being filled: kept here, in memory, so that it survives the longjmp.
    cairo_surface_t* surface;
};

void exitWithError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Drops warnings instead of letting libjpeg print them, so data that is damaged but still
// decodable gives a picture, not an error.
void ignoreMessage(j_common_ptr, int) {}

// Decodes into surface pixels; returns false with manager->message set on failure.
bool decodeInto(const std::vector<std::uint8_t>& bytes, ErrorManager* manager, cairo_surface_t** result,
                unsigned maximumPixels, bool* tooLarge) {
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&manager->base);
    manager->base.error_exit = exitWithError;
    manager->base.emit_message = ignoreMessage;
    manager->surface = nullptr;
    // Answers 0 when set and non-zero when exitWithError jumps back here. The surface pointer is
    // nulled beforehand so that this branch destroys a surface only if one was made.
    if (setjmp(manager->jump)) {
        jpeg_destroy_decompress(&info);
        if (manager->surface)
            cairo_surface_destroy(manager->surface);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Either side alone can refuse the picture: 20000 x 10 fails a limit of 16384.
    if (info.image_width > maximumPixels || info.image_height > maximumPixels) {
        *tooLarge = true;
        jpeg_destroy_decompress(&info);
        return false;
    }
    // CMYK pictures cannot be converted by the library; everything else becomes BGRA.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        std::snprintf(manager->message, sizeof manager->message, "CMYK pictures are not supported");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The library fills the fourth byte with 255, so the pixels are opaque and already fit Cairo's
    // premultiplied form.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    manager->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(info.output_width),
                                                  static_cast<int>(info.output_height));
    cairo_surface_t* surface = manager->surface;
    // Cairo answers a failure with an error surface, not null, so the status has to be asked.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        std::snprintf(manager->message, sizeof manager->message, "out of memory");
        cairo_surface_destroy(surface);
        manager->surface = nullptr;
        jpeg_destroy_decompress(&info);
        return false;
    }
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // jpeg_read_scanlines advances output_scanline itself. Rows lie stride bytes apart: with a
    // stride of 400, row 3 starts at byte 1200.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + static_cast<std::ptrdiff_t>(info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    cairo_surface_mark_dirty(surface);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Given up only after the last libjpeg call, so that an error while finishing still frees the
    // surface.
    manager->surface = nullptr;
    *result = surface;
    return true;
}

bool encodeFrom(cairo_surface_t* surface, int quality, ErrorManager* manager, unsigned char** output,
                unsigned long* outputSize) {
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&manager->base);
    manager->base.error_exit = exitWithError;
    manager->base.emit_message = ignoreMessage;
    if (setjmp(manager->jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, output, outputSize);
    info.image_width = static_cast<JDIMENSION>(cairo_image_surface_get_width(surface));
    info.image_height = static_cast<JDIMENSION>(cairo_image_surface_get_height(surface));
    info.input_components = 4;
    // The fourth byte is skipped, so alpha is lost and colours are written as stored,
    // premultiplied. This must be set before jpeg_set_defaults, which picks the file's colour
    // space from it.
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = pixels + static_cast<std::ptrdiff_t>(info.next_scanline) * stride;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

foundation::Result<cairo_surface_t*> JpegCodec::decode(const std::vector<std::uint8_t>& bytes,
                                                       unsigned maximumPixels) {
    ErrorManager manager{};
    cairo_surface_t* surface = nullptr;
    bool tooLarge = false;
    if (!decodeInto(bytes, &manager, &surface, maximumPixels, &tooLarge)) {
        if (tooLarge)
            return foundation::Error("read JPEG: picture larger than " + std::to_string(maximumPixels) +
                                     " pixels");
        return foundation::Error(std::string("read JPEG: ") + manager.message);
    }
    return surface;
}

foundation::Result<std::vector<std::uint8_t>> JpegCodec::encode(cairo_surface_t* surface, int quality) {
    ErrorManager manager{};
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    bool encoded = encodeFrom(surface, quality, &manager, &output, &outputSize);
    std::vector<std::uint8_t> bytes;
    if (encoded)
        bytes.assign(output, output + outputSize);
    std::free(output); // jpeg_mem_dest's buffer is malloc'ed and left to the caller
    if (!encoded)
        return foundation::Error(std::string("write JPEG: ") + manager.message);
    return bytes;
}

} // namespace ui
