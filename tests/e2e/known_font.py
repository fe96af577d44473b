"""A measuring font whose letter widths and height the tests know, and a fontconfig set-up that
makes it the window's "System" font.

The font is a TrueType file written here from scratch: every capital letter advances by one
width, every small letter by another, and no letter has ink. At a pixel size that turns the
widths into whole pixels, the 52 letters are exactly 26 * (capital + small) pixels wide, and
ascent plus descent is exactly the character height, whatever hinting the machine uses. So a
test can work out the dialog unit from the window system's formula on its own, and any text
that the program draws in the window's font shows up as no ink at all.
"""

import os
import struct

FAMILY = "Zorv Measure"
UNITS_PER_EM = 1000


class MeasuringFont:
    """The font's design in font units, and what it measures at a pixel size."""

    def __init__(self, capital=1100, small=1200, ascender=1300, descender=400, pixel_size=10):
        self.capital = capital
        self.small = small
        self.ascender = ascender
        self.descender = descender
        self.pixel_size = pixel_size

    def pixels(self, units):
        value = units * self.pixel_size / UNITS_PER_EM
        if value != int(value):
            raise ValueError(f"{units} font units are not whole pixels at {self.pixel_size} px")
        return int(value)

    @property
    def letters_width(self):
        """The width in pixels of "A" to "Z" and "a" to "z" written in the font."""
        return 26 * self.pixels(self.capital) + 26 * self.pixels(self.small)

    @property
    def character_height(self):
        return self.pixels(self.ascender) + self.pixels(self.descender)

    def install(self, directory):
        """Writes the font and a fontconfig file that gives it for "System" into directory;
        returns the environment that points a run at that file."""
        fonts = os.path.join(directory, "fonts")
        os.makedirs(fonts, exist_ok=True)
        with open(os.path.join(fonts, "zorv-measure.ttf"), "wb") as f:
            f.write(self.truetype())
        conf = os.path.join(directory, "fonts.conf")
        with open(conf, "w", encoding="utf-8") as f:
            f.write(f"""<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <dir>{fonts}</dir>
  <match target="pattern">
    <test name="family"><string>System</string></test>
    <edit name="family" mode="assign" binding="strong"><string>{FAMILY}</string></edit>
    <edit name="pixelsize" mode="assign"><double>{self.pixel_size}</double></edit>
  </match>
</fontconfig>
""")
        return {"FONTCONFIG_FILE": conf}

    # The TrueType file.

    def truetype(self):
        # .notdef, then the printable ASCII characters in order. The font covers them all, so
        # that no fallback font with metrics of its own takes part in measuring the height.
        glyphs = [500] + [self._advance(chr(c)) for c in range(0x20, 0x7F)]
        # Fontconfig counts a letter as present only when it has an outline; a square of one
        # font unit is one and, at the sizes used here, leaves no ink.
        outlines = [self._box_glyph(50, 0, 450, self.ascender)]
        outlines += [self._box_glyph(0, 0, 1, 1)] * (len(glyphs) - 1)
        offsets = [0]
        for outline in outlines:
            offsets.append(offsets[-1] + len(outline))
        tables = {
            b"OS/2": self._os2(),
            b"cmap": self._cmap(),
            b"glyf": b"".join(outlines),
            b"head": self._head(max(glyphs)),
            b"hhea": self._hhea(max(glyphs), len(glyphs)),
            b"hmtx": b"".join(struct.pack(">Hh", advance, 0) for advance in glyphs),
            b"loca": struct.pack(f">{len(offsets)}H", *(offset // 2 for offset in offsets)),
            b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, len(glyphs), 4, 1,
                                 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
            b"name": self._name(),
            b"post": struct.pack(">IihhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0),
        }
        return _sfnt(tables)

    def _advance(self, character):
        if "A" <= character <= "Z":
            return self.capital
        if "a" <= character <= "z":
            return self.small
        return 500

    @staticmethod
    def _box_glyph(x0, y0, x1, y1):
        points = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
        deltas, last = [], (0, 0)
        for point in points:
            deltas.append((point[0] - last[0], point[1] - last[1]))
            last = point
        data = struct.pack(">hhhhhHH", 1, x0, y0, x1, y1, 3, 0)
        data += bytes([0x01] * 4)  # on the curve; both coordinates as 16-bit deltas
        data += b"".join(struct.pack(">h", dx) for dx, _ in deltas)
        data += b"".join(struct.pack(">h", dy) for _, dy in deltas)
        return data + b"\0" * (-len(data) % 4)

    def _head(self, widest):
        return struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B,
                           UNITS_PER_EM, 0, 0, 0, -self.descender, widest, self.ascender,
                           0, 8, 2, 0, 0)

    def _hhea(self, widest, count):
        return struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, self.ascender, -self.descender, 0,
                           widest, 0, 0, widest, 1, 0, 0, 0, 0, 0, 0, 0, count)

    def _os2(self):
        return struct.pack(
            ">HhHHHhhhhhhhhhhh10sIIII4sHHHhhhHHIIhhHHH",
            4, (self.capital + self.small) // 2, 400, 5, 0,
            650, 600, 0, 75, 650, 600, 0, 350, 50, 250, 0, bytes(10),
            1, 0, 0, 0, b"ZORV", 0x00C0, 0x20, 0x7E,
            self.ascender, -self.descender, 0, self.ascender, self.descender,
            1, 0, 500, 700, 0, 0x20, 1)

    @staticmethod
    def _cmap():
        # Format 4: " " to "~" on glyphs 1 to 95, and the closing segment.
        ends, starts = [0x7E, 0xFFFF], [0x20, 0xFFFF]
        deltas = [(1 - 0x20) & 0xFFFF, 1]
        body = struct.pack(">HHHH", 4, 4, 1, 0)
        body += struct.pack(">2H", *ends) + b"\0\0" + struct.pack(">2H", *starts)
        body += struct.pack(">2H", *deltas) + struct.pack(">2H", 0, 0)
        subtable = struct.pack(">HHH", 4, 6 + len(body), 0) + body
        return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + subtable

    @staticmethod
    def _name():
        names = {1: FAMILY, 2: "Regular", 4: f"{FAMILY} Regular", 6: FAMILY.replace(" ", "")}
        records, strings = b"", b""
        for name_id, text in names.items():
            encoded = text.encode("utf-16-be")
            records += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(encoded), len(strings))
            strings += encoded
        return struct.pack(">HHH", 0, len(names), 6 + len(records)) + records + strings


def _checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def _sfnt(tables):
    count = len(tables)
    power = 1 << (count.bit_length() - 1)
    header = struct.pack(">IHHHH", 0x00010000, count, power * 16, power.bit_length() - 1,
                         count * 16 - power * 16)
    offset = len(header) + 16 * count
    directory, body = b"", b""
    for tag in sorted(tables):
        data = tables[tag]
        directory += struct.pack(">4sIII", tag, _checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return header + directory + body
