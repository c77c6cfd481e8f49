#!/usr/bin/env python3
"""Checks floebolt's art against its manifest and draws contact sheets and stage previews to look at.

    python3 content/art/tools/contact_sheet.py [--out DIR] [--zoom Z] [--only PREFIX] [--check-only]

Needs only Python 3 and rsvg-convert (Debian package librsvg2-bin), which is a viewing tool here, not a
build dependency. It writes PNG files to DIR (default /tmp/floebolt-art), never into the source tree:
  sheet-<group>.png       every sprite of a group (Character/1000, Theme/0, UI/Icon, ...) with its pivot
  stage-<theme>-day.png   a 1280 x 720 scene built from the manifest's pixels, pivots and units
  stage-<theme>-night.png the same scene with the night tints and the night-only pieces
  poses-<character>.png   every pose standing on one ground line, to check the feet
The check fails (exit status 1) when a file is missing, librsvg prints anything while rendering, a size
disagrees with the manifest, or an SVG uses something outside the plain subset both SVG loaders read.
"""
import argparse
import json
import os
import re
import subprocess
import sys
from xml.etree import ElementTree

ART = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
SVG_NS = '{http://www.w3.org/2000/svg}'
# Elements every SVG here may use: plain shapes, groups and gradients (no text, images, filters, masks,
# clip paths, <use> or style sheets), so that small SVG rasterisers draw them the same as librsvg.
ALLOWED = {'svg', 'g', 'defs', 'path', 'rect', 'circle', 'ellipse', 'line', 'polyline', 'polygon',
           'linearGradient', 'radialGradient', 'stop'}


def load_manifest():
    with open(os.path.join(ART, 'manifest.json')) as fh:
        return json.load(fh)


def view_box(path):
    root = ElementTree.parse(path).getroot()
    m = re.fullmatch(r'\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*', root.get('viewBox', ''))
    return (float(m.group(1)), float(m.group(2))) if m else None


def check(manifest):
    """Returns a list of problems; empty when the art and the manifest agree."""
    problems = []
    unit = manifest['unit_pixels']
    names = set()
    used = set()
    for e in manifest['sprites']:
        n, f = e['name'], e['file']
        if n in names:
            problems.append(f'{n}: name listed twice')
        names.add(n)
        path = os.path.join(ART, f)
        if not os.path.isfile(path):
            problems.append(f'{n}: missing file {f}')
            continue
        used.add(os.path.normpath(f))
        vb = view_box(path)
        if vb is None:
            problems.append(f'{n}: {f} has no "0 0 w h" viewBox')
        elif [round(vb[0]), round(vb[1])] != e['pixels']:
            problems.append(f'{n}: pixels {e["pixels"]} but the viewBox is {vb[0]:g} x {vb[1]:g}')
        if not all(0 <= p <= 1 for p in e['pivot']):
            problems.append(f'{n}: pivot {e["pivot"]} outside 0..1')
        if 'units' in e:
            want = [round(e['pixels'][0] / unit, 3), round(e['pixels'][1] / unit, 3)]
            if e['units'] != want:
                problems.append(f'{n}: units {e["units"]} but pixels / {unit} give {want}')
        if 'border' in e:
            l, b, r, t = e['border']
            if l + r > e['pixels'][0] or b + t > e['pixels'][1]:
                problems.append(f'{n}: border {e["border"]} larger than the sprite')
    for dirpath, _, files in os.walk(ART):
        if os.path.relpath(dirpath, ART).split(os.sep)[0] == 'tools':
            continue
        for fn in files:
            if not fn.endswith('.svg'):
                continue
            rel = os.path.normpath(os.path.relpath(os.path.join(dirpath, fn), ART))
            if rel not in used:
                problems.append(f'{rel}: not named by any manifest entry')
            problems += [f'{rel}: {p}' for p in subset_problems(os.path.join(ART, rel))]
    return problems


def subset_problems(path):
    out = []
    text = open(path).read()
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as err:
        return [f'not well-formed XML ({err})']
    ids = set()
    for el in root.iter():
        tag = el.tag.replace(SVG_NS, '')
        if tag not in ALLOWED:
            out.append(f'uses <{tag}>')
        for k in el.attrib:
            if 'href' in k or k == 'style' or k == 'class':
                out.append(f'uses the attribute {k}')
        if el.get('id'):
            ids.add(el.get('id'))
    for ref in re.findall(r'url\(#([^)]+)\)', text):
        if ref not in ids:
            out.append(f'refers to a missing #{ref}')
    if len(text) > 24000:
        out.append(f'{len(text)} bytes: keep hand-drawn files small')
    return out


class Renderer:
    """Rasterises sprites once per zoom into the output folder and remembers rsvg-convert's complaints."""

    def __init__(self, out):
        self.out = out
        self.done = {}
        self.warnings = []

    def png(self, entry, zoom=1.0):
        key = (entry['file'], zoom)
        if key in self.done:
            return self.done[key]
        name = re.sub(r'[^A-Za-z0-9]+', '_', entry['file'][:-4]) + (f'@{zoom:g}' if zoom != 1 else '') + '.png'
        w, h = (round(v * zoom) for v in entry['pixels'])
        r = subprocess.run(['rsvg-convert', '-w', str(w), '-h', str(h), '-o', os.path.join(self.out, name),
                            os.path.join(ART, entry['file'])], capture_output=True, text=True)
        if r.returncode != 0 or r.stderr.strip():
            self.warnings.append(f'{entry["file"]}: rsvg-convert said: {r.stderr.strip() or r.returncode}')
        self.done[key] = name
        return name


def write_png(out, name, w, h, body, background=None):
    bg = f'<rect width="{w}" height="{h}" fill="{background}"/>' if background else ''
    path = os.path.join(out, name + '.svg')
    with open(path, 'w') as fh:
        fh.write(f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                 f'width="{w}" height="{h}" viewBox="0 0 {w} {h}">{bg}\n' + '\n'.join(body) + '\n</svg>\n')
    subprocess.run(['rsvg-convert', '-o', os.path.join(out, name + '.png'), path], check=True)
    os.remove(path)
    return os.path.join(out, name + '.png')


def sheet(renderer, group, entries, zoom):
    """Every sprite of a group on a checker board, with its pivot as a red cross and its name."""
    cells = []
    for e in entries:
        z = zoom * (2 if max(e['pixels']) <= 64 else 1) * (0.5 if max(e['pixels']) >= 600 else 1)
        cells.append((e, z, renderer.png(e, z)))
    # shelf packing: cells left to right, a new row when the sheet is 1800 px wide
    placed, x, y, row_h, width = [], 12, 12, 0, 0
    for e, z, png in cells:
        w, h = e['pixels'][0] * z, e['pixels'][1] * z
        cw, ch = max(w, 130) + 20, h + 40
        if x + cw > 1800 and x > 12:
            x, y, row_h = 12, y + row_h, 0
        placed.append((e, z, png, x, y, w, h))
        x += cw
        row_h = max(row_h, ch)
        width = max(width, x)
    body = ['<defs><pattern id="chk" width="16" height="16" patternUnits="userSpaceOnUse">'
            '<rect width="16" height="16" fill="#8fa3b8"/><rect width="8" height="8" fill="#9fb3c8"/>'
            '<rect x="8" y="8" width="8" height="8" fill="#9fb3c8"/></pattern></defs>']
    for e, z, png, x, y, w, h in placed:
        px, py = x + e['pivot'][0] * w, y + (1 - e['pivot'][1]) * h
        body.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="url(#chk)"/>')
        body.append(f'<image x="{x}" y="{y}" width="{w}" height="{h}" xlink:href="{png}"/>')
        body.append(f'<path d="M{px - 6} {py} H{px + 6} M{px} {py - 6} V{py + 6}" stroke="#e0202a" stroke-width="2"/>')
        label = e['name'][len(group) + 1:] if e['name'].startswith(group + '/') else e['name']
        body.append(f'<text x="{x}" y="{y + h + 18}" font-family="DejaVu Sans, sans-serif" font-size="13" '
                    f'fill="#10182c">{label}</text>')
    return write_png(renderer.out, 'sheet-' + group.replace('/', '-'), int(width + 12), int(y + row_h + 12),
                     body, '#dfe7ef')


class Stage:
    """Places sprites in world units (x right, y up, 1 unit = unit_pixels) as the game would."""

    def __init__(self, renderer, by_name, unit, night, ground_y=520, origin_x=160):
        self.r, self.by, self.u, self.night = renderer, by_name, unit, night
        self.gy, self.ox = ground_y, origin_x
        self.body = ['<defs></defs>']
        self.filters = {}

    def tint(self, color):
        if color not in self.filters:
            c = [int(color[i:i + 2], 16) / 255 for i in (1, 3, 5)]
            fid = f'tint{len(self.filters)}'
            self.filters[color] = fid
            self.body[0] = self.body[0][:-7] + (
                f'<filter id="{fid}" x="0" y="0" width="1" height="1"><feColorMatrix type="matrix" values="'
                f'{c[0]:.3f} 0 0 0 0 0 {c[1]:.3f} 0 0 0 0 0 {c[2]:.3f} 0 0 0 0 0 1 0"/></filter></defs>')
        return self.filters[color]

    def put(self, name, x, y, world_tint=None, opacity=1.0, w=None, h=None):
        e = self.by[name]
        if e.get('night_only') and not self.night or e.get('day_only') and self.night:
            return
        pw, ph = w or e['pixels'][0], h or e['pixels'][1]
        sx = self.ox + x * self.u - e['pivot'][0] * pw
        sy = self.gy - y * self.u - (1 - e['pivot'][1]) * ph
        f = ''
        color = e.get('night_color') or world_tint
        if self.night and color:
            f = f' filter="url(#{self.tint(color)})"'
        self.body.append(f'<image x="{sx:.1f}" y="{sy:.1f}" width="{pw}" height="{ph}" opacity="{opacity}" '
                         f'preserveAspectRatio="none" xlink:href="{self.r.png(e)}"{f}/>')


WORLD_NIGHT = '#7f8fc0'  # the light on the stage by night: ground in blue-grey


def stage_preview(renderer, by_name, unit, theme, night, character='1000'):
    st = Stage(renderer, by_name, unit, night)
    t = f'Theme/{theme}'
    sky = 'Sky/night' if night else 'Sky/day'
    st.put(sky, 5.0, 1.667, w=1280, h=720)
    if night:
        st.put('Sky/stars', 1.6, 4.0)
        st.put('Sky/stars', 8.27, 4.0)
        st.put('Sky/moon', 9.8, 4.2)
    else:
        st.put('Sky/sun', 9.8, 4.2)
    for x, y, c in ((0.2, 3.6, 0), (5.2, 4.3, 2), (10.6, 3.4, 1)):
        st.put(f'Sky/cloud_{c}', x, y)
    for k in (0, 12):  # two copies: the strips must join without a seam
        st.put(f'{t}/Background/hills_far', k - 2.5, 0.55)
        st.put(f'{t}/Background/sea', k - 2.5, -0.05)
        if theme != '0':
            st.put(f'{t}/Background/hills_near', k - 2.5, -0.2)
    scenery = {'0': [('iceberg_0', 0.3, 0.35), ('floe_0', 3.6, 0.3), ('igloo_1', 6.0, 0.5), ('iceberg_1', 8.4, 0.35),
                     ('igloo_0', 10.6, 0.5), ('floe_1', 2.4, 0.1)],
               '1': [('house_0', -0.2, 0.45), ('house_1', 1.8, 0.45), ('lighthouse', 4.2, 0.5), ('boat', 6.3, 0.0),
                     ('house_2', 9.0, 0.45), ('house_1', 11.0, 0.45)]}[theme]
    for name, x, y in scenery:
        st.put(f'{t}/Scenery/{name}', x, y)
        if f'{t}/Scenery/{name}_lights' in by_name:
            st.put(f'{t}/Scenery/{name}_lights', x, y)
    if theme == '0':
        for k in (0, 12):
            st.put(f'{t}/Background/hills_near', k - 2.5, -0.45)
    # the stage: blocks at whole x, the walking surface at y = 0
    row = ['ground_0', 'ground_1', 'ground_2', 'hole_left', 'hole_right', 'ground_3', 'roll', 'ground_0', 'hole',
           'ground_2', 'ground_1', 'ground_3', 'ground_0', 'ground_1']
    for i, b in enumerate(['ground_3'] + row):
        st.put(f'{t}/Block/{b}', i - 2.0, 0, WORLD_NIGHT)
    obstacles = {'0': [('low_rock_0', 1), ('tall_spire_0', 7), ('over_slab_0', 10), ('low_barrier_1', 12)],
                 '1': [('low_crate_0', 1), ('tall_stack_1', 7), ('over_cargo_0', 10), ('low_bollard_1', 12)]}[theme]
    for name, x in obstacles:
        st.put(f'{t}/Obstacle/{name}', x - 0.5, 0, WORLD_NIGHT)
    st.put('Stage/Milestone/post', 4.5, 0, WORLD_NIGHT)
    st.put('Stage/Milestone/flag_0', 4.5, 2.4, WORLD_NIGHT)
    for i, k in enumerate(['fish_0', 'fish_1', 'fish_2']):
        st.put(f'Pickup/{k}', -0.83 + 0.33 * i, 0.27)
    for i in range(3):
        st.put('Pickup/snow', 5.17 + 0.33 * i, 0.27 + 0.24 * i)
    st.put('Pickup/bigfish', 7.5, 2.4)
    st.put('Pickup/icecream_0', 11.5, 0.51)
    st.put(f'Character/{character}/run_0', 0.0, 0)
    st.put(f'Character/{character}/jump', 2.5, 1.1)
    st.put(f'Character/{character}/highjump_1', 7.0, 2.1)
    st.put(f'Character/{character}/slide', 9.5, 0)
    st.put('Effect/puff_0', -0.5, 0)
    # a sketch of the HUD, to see what the art looks like under it
    st.put('UI/Hud/score', -1.2, 4.9)
    st.put('UI/Hud/pill', 0.75, 4.9)
    st.put('UI/Hud/pill', 8.0, 4.9)
    st.put(f'{t}/Icon/snow', 7.1, 4.9)
    st.put('UI/round_blue', 11.45, 4.9)
    st.put('UI/Icon/pause', 11.45, 4.95)
    st.put('UI/Hud/hint_jump', 0.1, -1.45, opacity=0.6)
    st.put('UI/Hud/hint_slide', 10.3, -1.45, opacity=0.6)
    body = st.body + [f'<text x="16" y="710" font-family="DejaVu Sans, sans-serif" font-size="14" fill="#ffffff">'
                      f'theme {theme} {"night" if night else "day"} (sketch: the game lays out the real scene)</text>']
    return write_png(renderer.out, f'stage-{theme}-{"night" if night else "day"}', 1280, 720, body, '#000000')


def poses(renderer, by_name, character):
    names = [e['name'] for e in by_name.values() if e['name'].startswith(f'Character/{character}/')]
    body = []
    for i, n in enumerate(names):
        e = by_name[n]
        x = 20 + i * 130
        body.append(f'<image x="{x}" y="40" width="120" height="120" xlink:href="{renderer.png(e)}"/>')
        body.append(f'<text x="{x}" y="184" font-family="DejaVu Sans, sans-serif" font-size="12">{n.split("/")[-1]}</text>')
    body.append(f'<path d="M0 160 H{20 + len(names) * 130}" stroke="#e0202a" stroke-width="1"/>')
    body.append(f'<path d="M0 64 H{20 + len(names) * 130}" stroke="#e0202a" stroke-width="1" stroke-dasharray="4 4"/>')
    return write_png(renderer.out, f'poses-{character}', 40 + len(names) * 130, 200, body, '#cfdbe8')


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--out', default='/tmp/floebolt-art')
    ap.add_argument('--zoom', type=float, default=1.0)
    ap.add_argument('--only', default='', help='only groups whose name starts with this')
    ap.add_argument('--check-only', action='store_true')
    args = ap.parse_args()
    manifest = load_manifest()
    problems = check(manifest)
    os.makedirs(args.out, exist_ok=True)
    renderer = Renderer(args.out)
    for e in manifest['sprites']:  # render every sprite once, to catch librsvg warnings
        if os.path.isfile(os.path.join(ART, e['file'])):
            renderer.png(e)
    problems += renderer.warnings
    for p in problems:
        print('problem:', p)
    print(f'{len(manifest["sprites"])} sprites checked, {len(problems)} problems')
    if args.check_only:
        return 1 if problems else 0
    by_name = {e['name']: e for e in manifest['sprites']}
    groups = {}
    for e in manifest['sprites']:
        parts = e['name'].split('/')
        g = '/'.join(parts[:2]) if len(parts) > 2 else parts[0]
        if parts[0] in ('Theme',) and len(parts) > 3:
            g = '/'.join(parts[:3])
        groups.setdefault(g, []).append(e)
    written = []
    for g, es in groups.items():
        if g.startswith(args.only):
            written.append(sheet(renderer, g, es, args.zoom))
    if not args.only or args.only.lower().startswith('stage'):
        for theme in ('0', '1'):
            for night in (False, True):
                written.append(stage_preview(renderer, by_name, manifest['unit_pixels'], theme, night,
                                             '1000' if theme == '0' else '1001'))
        for c in ('1000', '1001'):
            written.append(poses(renderer, by_name, c))
    for w in written:
        print('wrote', w)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
