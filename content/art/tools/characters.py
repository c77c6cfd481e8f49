#!/usr/bin/env python3
"""Writes the hero's pose SVGs (characters/<n>/*.svg) from shared parts and one palette per character.

The poses are drawn once here so that every character has exactly the same shapes, sizes and feet
position; a character differs only by its palette and its head ornament. Run it after changing a part:
    python3 content/art/tools/characters.py
Every pose is a 120 x 120 canvas (1.25 x 1.25 stage units); the feet stand on the bottom edge at x = 60.
"""
import os

OUT = '#1b2238'
ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')

CHARACTERS = {
    '1000': dict(back='#2e3d5c', back_shade='#222e47', back_light='#4a6390',
                 belly='#f7f9fc', belly_shade='#d3e0ee',
                 beak='#ff9f1c', beak_shade='#e27412', beak_light='#ffc266',
                 scarf='#2d8cf0', scarf_shade='#1f69c2', scarf_light='#8cc8ff',
                 cheek='#ff8fa3', crest=None),
    '1001': dict(back='#3b3552', back_shade='#2a2640', back_light='#5f5780',
                 belly='#fbf8f4', belly_shade='#e2d9d0',
                 beak='#ff7a2e', beak_shade='#d9541a', beak_light='#ffb27a',
                 scarf='#e8417a', scarf_shade='#b52d5c', scarf_light='#ff9dbf',
                 cheek='#ff8fa3', crest=('#ffd23f', '#e0a400')),
}


def f(x):
    """Short number text."""
    s = f'{x:.1f}'
    return s[:-2] if s.endswith('.0') else s


class Pose:
    def __init__(self, pal):
        self.p = pal
        self.parts = []

    def add(self, s):
        self.parts.append(s)

    # ---- parts -------------------------------------------------------------------------------
    def foot(self, x, y, rot=0, near=True, flip=False):
        p = self.p
        fill = p['beak'] if near else p['beak_shade']
        sc = ' scale(-1 1)' if flip else ''
        light = (f'<path d="M-6 -3 C-2 -5 3 -5 6 -3" fill="none" stroke="{p["beak_light"]}" stroke-width="2"/>'
                 if near else '')
        self.add(f'<g transform="translate({f(x)} {f(y)}) rotate({f(rot)}){sc}">'
                 f'<rect x="-5" y="-15" width="9" height="14" rx="4" fill="{fill}"/>'
                 f'<path d="M-10 -3 C-8 -7 4 -7 9 -4 C13 -2 13 3 9 4 L-9 4 C-12 4 -12 -1 -10 -3 Z" fill="{fill}"/>'
                 f'{light}</g>')

    def wing(self, x, y, rot, near=True, length=1.0):
        p = self.p
        fill = p['back'] if near else p['back_shade']
        light = (f'<path d="M-2 6 C-5 14 -6 20 -6 26" fill="none" stroke="{p["back_light"]}" stroke-width="2"/>'
                 if near else '')
        self.add(f'<g transform="translate({f(x)} {f(y)}) rotate({f(rot)}) scale({f(length)})">'
                 f'<path d="M0 0 C-6 8 -11 22 -8 34 C-1 28 6 16 8 4 Z" fill="{fill}"/>{light}</g>')

    def tail(self, x, y, rot=0, phase=0, length=1.0):
        """The scarf's loose end, from the knot at (x, y), streaming backwards (to -x before rotation)."""
        p = self.p
        if phase == 0:
            d = 'M0 -4 C-10 -10 -16 -1 -27 -8 L-29 3 C-18 10 -10 1 0 6 Z'
            fr = 'M-27 -8 L-33 -9 M-28 -2 L-34 -2 M-29 3 L-34 5'
        else:
            d = 'M0 -4 C-10 2 -18 -10 -28 -3 L-27 8 C-17 -1 -10 11 0 6 Z'
            fr = 'M-28 -3 L-34 -5 M-27.5 2.5 L-33 2 M-27 8 L-32 10'
        self.add(f'<g transform="translate({f(x)} {f(y)}) rotate({f(rot)}) scale({f(length)} 1)">'
                 f'<path d="{fr}" fill="none" stroke-width="2.5"/>'
                 f'<path d="{d}" fill="{p["scarf"]}"/></g>')

    def body(self, cx, cy, rx, ry):
        p = self.p
        k = rx / 32
        self.add(f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{p["back_shade"]}"/>')
        self.add(f'<ellipse cx="{f(cx - 2 * k)}" cy="{f(cy - 3 * ry / 38)}" rx="{f(rx - 3)}" ry="{f(ry - 3)}" '
                 f'fill="{p["back"]}" stroke="none"/>')
        self.add(f'<ellipse cx="{f(cx - 14 * k)}" cy="{f(cy - 24 * ry / 38)}" rx="{f(6 * k)}" ry="{f(10 * ry / 38)}" '
                 f'transform="rotate(30 {f(cx - 14 * k)} {f(cy - 24 * ry / 38)})" fill="{p["back_light"]}" stroke="none"/>')

    def belly(self, cx, cy, rx, ry):
        p = self.p
        self.add(f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{p["belly_shade"]}" stroke="none"/>')
        self.add(f'<ellipse cx="{f(cx - 1.5)}" cy="{f(cy - 3)}" rx="{f(rx - 2)}" ry="{f(ry - 3)}" fill="{p["belly"]}" stroke="none"/>')

    def band(self, cx, y, rx, sag=13, width=13):
        """The scarf wrapped round the neck: a curved band across the body at height y."""
        p = self.p
        l, r = cx - rx, cx + rx
        self.add(f'<path d="M{f(l)} {f(y)} Q{f(cx)} {f(y + sag)} {f(r)} {f(y)} L{f(r - 1)} {f(y + width)} '
                 f'Q{f(cx)} {f(y + width + sag + 1)} {f(l + 1)} {f(y + width)} Z" fill="{p["scarf"]}"/>')
        self.add(f'<path d="M{f(l + 2)} {f(y + width - 4)} Q{f(cx)} {f(y + width + sag - 3)} {f(r - 1.5)} {f(y + width - 4)} '
                 f'L{f(r - 1)} {f(y + width)} Q{f(cx)} {f(y + width + sag + 1)} {f(l + 1)} {f(y + width)} Z" '
                 f'fill="{p["scarf_shade"]}" stroke="none"/>')
        self.add(f'<path d="M{f(l + 8)} {f(y + 5)} Q{f(cx)} {f(y + sag + 2)} {f(r - 8)} {f(y + 5)}" fill="none" '
                 f'stroke="{p["scarf_light"]}" stroke-width="2"/>')

    def knot(self, x, y):
        self.add(f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="6" ry="5" fill="{self.p["scarf"]}"/>')

    def head(self, x, y, rot=0, eyes='open', mouth='closed', look=(0, 0), scale=1.0, tuft=True):
        """Eyes, beak and cheek around the head's centre (x, y), facing right."""
        p = self.p
        g = [f'<g transform="translate({f(x)} {f(y)}) rotate({f(rot)}) scale({f(scale)})">']
        if p['crest']:
            c, cs = p['crest']
            if tuft:
                g.append(f'<path d="M-9 -15 L-8 -29 L-2 -18 L3 -28 L6 -15 Z" fill="{p["back"]}" stroke-width="2.5"/>')
            g.append(f'<path d="M8 -14 C2 -24 -14 -27 -26 -21 C-17 -20 -11 -18 -7 -15 C-15 -15 -22 -11 -29 -6 '
                     f'C-17 -9 -7 -9 4 -10 Z" fill="{c}" stroke-width="2.5"/>')
            g.append(f'<path d="M4 -14 C-2 -19 -10 -20 -18 -19" fill="none" stroke="{cs}" stroke-width="2"/>')
        lx, ly = look
        if eyes == 'open':
            g.append(f'<circle cx="14" cy="-2" r="8.5" fill="#fff" stroke-width="2.5"/>')
            g.append(f'<circle cx="{f(16 + lx)}" cy="{f(-1 + ly)}" r="4.8" fill="{OUT}" stroke="none"/>')
            g.append(f'<circle cx="{f(17.5 + lx)}" cy="{f(-3 + ly)}" r="1.6" fill="#fff" stroke="none"/>')
            g.append(f'<circle cx="-3" cy="-3" r="11" fill="#fff" stroke-width="2.5"/>')
            g.append(f'<circle cx="{f(0.5 + lx)}" cy="{f(-2 + ly)}" r="6.2" fill="{OUT}" stroke="none"/>')
            g.append(f'<circle cx="{f(2.6 + lx)}" cy="{f(-4.8 + ly)}" r="2.2" fill="#fff" stroke="none"/>')
        elif eyes == 'wide':
            g.append(f'<circle cx="14" cy="-3" r="9" fill="#fff" stroke-width="2.5"/>')
            g.append(f'<circle cx="{f(15 + lx)}" cy="{f(-3 + ly)}" r="2.6" fill="{OUT}" stroke="none"/>')
            g.append(f'<circle cx="-3" cy="-4" r="12" fill="#fff" stroke-width="2.5"/>')
            g.append(f'<circle cx="{f(-1 + lx)}" cy="{f(-4 + ly)}" r="3.4" fill="{OUT}" stroke="none"/>')
        elif eyes == 'closed':
            g.append('<path d="M8 -1 Q14 -8 20 -1" fill="none" stroke-width="3"/>')
            g.append('<path d="M-11 -2 Q-3 -11 5 -2" fill="none" stroke-width="3.2"/>')
        elif eyes == 'dizzy':
            g.append(f'<circle cx="14" cy="-2" r="8.5" fill="#fff" stroke-width="2.5"/>')
            g.append('<path d="M14 -2 m0 0 c2 0 2 3 0 3 c-3 0 -4 -4 -1 -5 c4 -1 7 3 5 6 c-2 3 -7 3 -9 0" '
                     'fill="none" stroke-width="1.8"/>')
            g.append(f'<circle cx="-3" cy="-3" r="11" fill="#fff" stroke-width="2.5"/>')
            g.append('<path d="M-3 -3 m0 0 c3 0 3 4 0 4 c-4 0 -5 -5 -1 -7 c5 -2 9 3 7 8 c-2 4 -9 5 -12 0" '
                     'fill="none" stroke-width="2.2"/>')
        # beak
        if mouth == 'open':
            g.append(f'<path d="M17 3 Q31 3 38 7 Q31 10 17 10 Z" fill="{p["beak"]}" stroke-width="2.5"/>')
            g.append(f'<path d="M17 12 Q28 13 33 15 Q28 20 17 19 Z" fill="{p["beak_shade"]}" stroke-width="2.5"/>')
        else:
            g.append(f'<path d="M17 4 Q32 6 38 10 Q32 16 17 16 Z" fill="{p["beak"]}" stroke-width="2.5"/>')
            g.append(f'<path d="M18.5 11 Q30 11.5 35.5 11 Q30 14.5 18.5 14.5 Z" fill="{p["beak_shade"]}" stroke="none"/>')
        g.append(f'<ellipse cx="5" cy="11" rx="5" ry="3" fill="{p["cheek"]}" opacity=".75" stroke="none"/>')
        g.append('</g>')
        self.add(''.join(g))

    def svg(self, w=120, h=120):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
                f'<g stroke="{OUT}" stroke-width="3" stroke-linejoin="round" stroke-linecap="round">\n'
                + '\n'.join(self.parts) + '\n</g>\n</svg>\n')


def upright(pose, cx, cy, rx, ry, lean=0, wing_rot=20, tail_rot=0, tail_phase=0, front=None, head_kw=None,
            far_wing=None, wing_len=1.0, wing_edge=False):
    """A standing or running body. `front` adds parts drawn over the body but under the scarf."""
    k = ry / 38
    pose.add(f'<g transform="rotate({f(lean)} {f(cx)} {f(cy + 16)})">')
    if far_wing is not None:
        pose.wing(cx + rx - 8, cy + 2 * k, far_wing, near=False, length=wing_len)
    pose.tail(cx - rx + 5, cy + 2 * k, tail_rot, tail_phase)
    pose.body(cx, cy, rx, ry)
    pose.belly(cx + 9 * rx / 32, cy + 7 * k, 21 * rx / 32, 28 * k)
    pose.add('</g>')
    if front:
        front()
    pose.add(f'<g transform="rotate({f(lean)} {f(cx)} {f(cy + 16)})">')
    wx = cx - rx + 7 if wing_edge else cx - 10 * rx / 32
    pose.wing(wx, cy + 6 * k, wing_rot, length=wing_len)
    pose.band(cx, cy - 7 * k, rx, sag=13 * k, width=13 * k)
    pose.knot(cx - rx + 5, cy + 2 * k)
    pose.head(cx + 6 * rx / 32, cy - 20 * k, **(head_kw or {}))
    pose.add('</g>')


def make(pal):
    poses = {}

    def run(n):
        p = Pose(pal)
        bob = [0, -4, 0, -4][n]
        # (near foot, far foot): x, y, rotation
        near = [(72, 114, 0), (64, 106, -15), (44, 107, -30), (56, 114, 0)][n]
        far = [(42, 107, -30), (56, 114, 0), (72, 114, 0), (64, 106, -15)][n]
        p.foot(*far, near=False)
        upright(p, 58, 64 + bob, 32, 38, lean=7, wing_rot=[40, 15, -20, 15][n], tail_phase=n % 2,
                front=lambda: p.foot(*near))
        return p

    for n in range(4):
        poses[f'run_{n}'] = run(n)

    p = Pose(pal)                       # idle / title: upright, waving
    p.foot(70, 114, -5, near=False)
    upright(p, 58, 64, 32, 38, lean=0, wing_rot=125, wing_edge=True, tail_rot=-60, head_kw=dict(look=(-2, 1)),
            front=lambda: p.foot(50, 114, 5))
    poses['idle'] = p

    p = Pose(pal)                       # landing squash
    p.foot(74, 114, 0, near=False)
    upright(p, 58, 73, 36, 31, lean=3, wing_rot=60, wing_edge=True, tail_rot=20, front=lambda: p.foot(46, 114, 0))
    poses['land'] = p

    p = Pose(pal)                       # jump: stretched, wings up
    p.foot(66, 112, 30, near=False)
    upright(p, 58, 58, 29, 41, lean=-4, wing_rot=150, wing_edge=True, far_wing=195, tail_rot=-40, tail_phase=1,
            head_kw=dict(look=(1, -2)), front=lambda: p.foot(54, 113, 40))
    poses['jump'] = p

    p = Pose(pal)                       # slide on the belly
    p.foot(14, 104, 0, near=False, flip=True)
    p.foot(20, 110, 0, flip=True)
    p.body(56, 97, 46, 20)
    p.belly(60, 109, 38, 9)
    p.wing(62, 100, 80)
    p.tail(72, 88, 2, 0, length=1.3)
    p.add(f'<path d="M70 80 Q65 97 70 116 L81 115 Q77 97 81 79 Z" fill="{pal["scarf"]}"/>')
    p.add(f'<path d="M77 79.5 Q73 97 76 115.5 L81 115 Q77 97 81 79 Z" fill="{pal["scarf_shade"]}" stroke="none"/>')
    p.knot(74, 86)
    p.head(84, 92, rot=8, scale=0.85, look=(2, 0), tuft=False)
    poses['slide'] = p

    def tuck(n):
        p = Pose(pal)
        a = 90 * n
        p.add('<g fill="none" stroke="#ffffff" stroke-opacity=".8" stroke-width="3">'
              '<path d="M22 42 A42 42 0 0 1 74 26"/><path d="M100 92 A42 42 0 0 1 52 116"/></g>')
        p.add(f'<g transform="rotate({a} 60 72)">')
        p.foot(50, 104, -60, near=False)
        p.tail(32, 74, 40, n % 2)
        p.body(60, 72, 34, 34)
        p.belly(70, 78, 22, 24)
        p.foot(64, 106, -20)
        p.wing(48, 76, 20)
        p.band(60, 64, 34, sag=12, width=12)
        p.knot(32, 74)
        p.head(66, 56, look=(1, 1))
        p.add('</g>')
        return p

    for n in range(4):
        poses[f'highjump_{n}'] = tuck(n)

    def roll(n):
        p = Pose(pal)
        a = 90 * n
        p.add('<g fill="none" stroke="#ffffff" stroke-opacity=".85" stroke-width="3">'
              '<path d="M6 70 H20"/><path d="M2 86 H18"/><path d="M8 102 H22"/></g>')
        p.add(f'<g transform="rotate({a} 62 84)">')
        p.body(62, 84, 34, 34)
        p.belly(72, 88, 20, 24)
        p.band(62, 78, 34, sag=10, width=11)
        p.head(68, 68, eyes='closed')
        p.add('</g>')
        return p

    for n in range(4):
        poses[f'roll_{n}'] = roll(n)

    def hit(n):
        p = Pose(pal)
        p.foot(74, 114, -10, near=False)
        upright(p, 56, 66, 32, 37, lean=-10, wing_rot=25, wing_edge=True, tail_rot=-70,
                head_kw=dict(eyes='dizzy', mouth='open'), front=lambda: p.foot(46, 114, 15))
        # stars circling over the head
        orbit = [(34, 22), (62, 12), (90, 20)] if n == 0 else [(44, 14), (76, 12), (96, 26)]
        p.add('<ellipse cx="64" cy="20" rx="34" ry="9" fill="none" stroke="#ffffff" stroke-opacity=".7" stroke-width="2"/>')
        for i, (x, y) in enumerate(orbit):
            s = 1.0 if i != 1 else 1.25
            p.add(f'<path transform="translate({x} {y}) scale({s})" d="M0 -7 L2 -2 L7 -2 L3 1 L4.5 6.5 L0 3.5 L-4.5 6.5 L-3 1 L-7 -2 L-2 -2 Z" '
                  f'fill="#ffd23f" stroke-width="2"/>')
        return p

    for n in range(2):
        poses[f'hit_{n}'] = hit(n)

    def fall(n):
        p = Pose(pal)
        a = [-35, -150][n]
        p.add(f'<g transform="rotate({a} 60 64)">')
        p.foot(70, 108, -40 if n == 0 else 20, near=False)
        upright(p, 58, 62, 30, 36, lean=0, wing_rot=[165, 120][n], far_wing=[200, 240][n], tail_rot=60,
                tail_phase=n, head_kw=dict(eyes='wide', mouth='open'),
                front=lambda: p.foot(48, 106, 30 if n == 0 else -30))
        p.add('</g>')
        return p

    for n in range(2):
        poses[f'fall_{n}'] = fall(n)

    return poses


def icon(pal):
    """The next-character button's icon: the head and scarf, 96 x 96."""
    p = Pose(pal)
    p.add('<g transform="translate(-4 -10) scale(1.1)">')
    p.body(44, 62, 30, 30)
    p.belly(52, 70, 18, 20)
    p.band(44, 68, 30, sag=10, width=11)
    p.head(48, 50, look=(-1, 1))
    p.add('</g>')
    return p


def main():
    for n, pal in CHARACTERS.items():
        d = os.path.join(ART, 'characters', n)
        os.makedirs(d, exist_ok=True)
        for name, pose in make(pal).items():
            with open(os.path.join(d, name + '.svg'), 'w') as fh:
                fh.write(pose.svg())
        with open(os.path.join(d, 'icon.svg'), 'w') as fh:
            fh.write(icon(pal).svg(96, 96))


if __name__ == '__main__':
    main()
