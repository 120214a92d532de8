/*
 * Holds the two messages that commands share, both written to standard error so that they stay
 * apart from results on standard output. Neither function ends the program. The usage text leaves
 * the exit code to its caller, and the picture reader hands back a bool that callers turn into
 * exit code 1.
 */
#include "cli/messages.h"

#include "core/image.h"

#include <cstdio>
#include <filesystem>

// The text repeats facts that are kept elsewhere: the command names in the table next to main, the
// size limits the parsers enforce and the list of writable extensions. Nothing ties them together,
// so a change to an option or a limit must be made here by hand too.
void PrintUsage() {
    // Neighbouring literals join into one string, so a line without its own \n would run into the
    // next. The text goes out through fputs, which reads no format, so a percent sign in it needs
    // no doubling.
    std::fputs(
        "usage: mendora-cli info FILE\n"
        "       mendora-cli wire IN OUT --size S (--at X,Y | --line X1,Y1:X2,Y2 |\n"
        "                        --trace X1,Y1:X2,Y2)... [--refined] [--mark] [--seed N]\n"
        "       mendora-cli trace IN --from X,Y --to X,Y\n"
        "       mendora-cli find-wires IN\n"
        "       mendora-cli remove-wires IN OUT [--refined] [--seed N]\n"
        "       mendora-cli stamp IN OUT --size S --target X,Y --pattern X,Y [--pattern X,Y ...]\n"
        "                         [--no-color-correction] [--cancel]\n"
        "       mendora-cli convert IN OUT [--format bmp|gif|jpg|png|tif|tga|pcx]\n"
        "                         [--quality 0..12] [--progressive] [--optimize]\n"
        "                         [--gif-compression lzw|rle|none] [--png-interlace]\n"
        "                         [--tiff-compression auto|none|lzw|jpeg]\n"
        "       mendora-cli replay RECORD IN OUT\n"
        "       mendora-cli replay RECORD --out-dir DIR IN...\n"
        "  info FILE   print the picture's size, depth and resolution\n"
        "  wire        one Wire stroke of tool size S (odd, 5..51): a press at the first point,\n"
        "              a drag through the others in the order given; a line is its start point\n"
        "              and then every pixel of the straight line to its end (as Shift+click);\n"
        "              a traced course is its start point and then every pixel of the wire's\n"
        "              course traced to its end (as Ctrl+click);\n"
        "              --refined finds only the thin line and fills it from both sides;\n"
        "              --mark paints the detected wire red instead of removing it (always\n"
        "              the standard detection); --seed N makes the removals repeatable\n"
        "  trace       prints the wire's course from one point to the other as JSON:\n"
        "              {\"found\": true|false, \"points\": [[x, y], ...]}, a straight line\n"
        "              when no thin line joins them\n"
        "  find-wires  prints every wire of the picture as JSON: {\"wires\": [{\"points\":\n"
        "              [[x, y], ...], \"width\": w, \"polarity\": \"dark\"|\"light\"}, ...]},\n"
        "              each wire's centre line, its width in pixels and whether it is darker\n"
        "              or lighter than its surroundings\n"
        "  remove-wires  removes every wire find-wires finds, along its course, as one traced\n"
        "              Wire stroke with a tool size from the wire's width; the standard\n"
        "              removal takes only dark wires, --refined light ones too; --seed as\n"
        "              for wire\n"
        "  stamp       one Stamp of tool size S (odd, 11..101): the target, a preview at each\n"
        "              pattern point, then the second click (or Esc with --cancel); colour\n"
        "              correction is on unless --no-color-correction\n"
        "  convert     writes IN in another format: --format or else OUT's extension; JPEG\n"
        "              (and JPEG inside TIFF) quality 0..12, default 10; TIFF auto is LZW with\n"
        "              a predictor; a 24-bit picture saved as GIF is reduced to 256 colours\n"
        "  replay      makes the steps of a retouching record (File > Export Retouching...) again\n"
        "              on each picture, up to the record's current point; points outside a\n"
        "              picture are skipped and counted; with --out-dir each result is written\n"
        "              under its input's name, a picture that fails is reported and the\n"
        "              others are done\n"
        "  Points are X,Y in picture pixels from the top left. OUT's format follows its\n"
        "  extension: .bmp, .gif, .jpg, .jpeg, .png, .tif, .tiff, .tga or .pcx.\n",
        stderr);
}

// Loads straight into the caller's object, whose contents are meant to be used only after true. On
// false the reason has already been printed, so callers return without adding a message.
bool ReadInputPicture(const std::string& path, CxImage& picture) {
    if (picture.LoadFile(path))
        return true;
    // Only the last part of the path is shown: for photos/a.bmp the message names a.bmp.
    const std::string name = std::filesystem::path(path).filename().string();
    std::fprintf(stderr, "Can't open file \"%s\" or unknown format::\n", name.c_str());
    return false;
}
