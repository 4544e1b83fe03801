#!/usr/bin/env python3
"""Writes the car templates (content/templates/cars/car_01.json ...) from one base car: the same
parts and references, each car with its own body, wheels, suspension, colliders and handling
(the shapes and values are in scripts/cars/car_designs.py). The output is committed; run it after a
change and commit the templates:

    python3 scripts/build_car_templates.py [OUT_DIR]     (default content/templates/cars)
"""
import copy, json, math, os, sys

HERE = os.path.dirname(os.path.abspath(__file__))
G = 9.81
BASE = json.load(open(os.path.join(HERE, 'cars', 'base_car.json')))

def find(o, name):
    if o['name'] == name: return o
    for ch in o.get('children', []):
        r = find(ch, name)
        if r: return r
    return None

def comp(o, t):
    for c in o.get('components', []):
        if c['type'] == t: return c
    raise KeyError(t)

def num(x):
    x = round(float(x), 4)
    return int(x) if x == int(x) else x

def r3(v): return [num(x) for x in v]

def mesh(prim, colour, size, rotation=None, lit=True):
    f = {'primitive': prim, 'color': list(colour), 'size': r3(size)}
    if rotation: f['rotation'] = r3(rotation)
    if not lit: f['lit'] = False
    return {'type': 'MeshRenderer', 'fields': f}

DARK = (0.12, 0.12, 0.12, 1)
GLASS = (0.15, 0.18, 0.22, 1)
BLACK = (0.07, 0.07, 0.08, 1)
HEAD = (1.0, 0.96, 0.78, 1)
TAIL = (0.9, 0.08, 0.06, 1)
AMBER = (1.0, 0.62, 0.1, 1)
CHROME = (0.78, 0.8, 0.84, 1)

def build(car):
    t = copy.deepcopy(BASE)
    t['name'] = car['name']
    cc = comp(t, 'CarController')['fields']
    ai_comp = comp(t, 'CarAI')
    rb = comp(t, 'Rigidbody')['fields']

    # ---- suspension: the springs carry the car with its ray origins d_eq above the ground
    m, k, rl, yr = car['mass'], car['spring'], car['restLength'], car['rayY']
    d_eq = rl - m * G / (4 * k)
    d_eq = round(d_eq, 3)
    h0 = round(d_eq - yr, 3)   # origin height above the ground at rest
    ground = -h0               # the ground in the car's frame
    rb['mass'] = m
    cc.update(springConstant=k, damperConstant=car['damper'], restLength=rl, dis=rl)

    # ---- wheels and rays
    fw, rw = car['front'], car['rear']
    cc['offsetWheelFront'] = round(fw['r'] + 0.03, 4)
    cc['offsetWheelRear'] = round(rw['r'] + 0.03, 4)
    cc['SpringHeight'] = round(max(fw['r'], rw['r']) + 0.055, 4)
    for side, wheel, z in (('FL', fw, 1), ('FR', fw, 1), ('RL', rw, -1), ('RR', rw, -1)):
        sx = -1 if side[1] == 'L' else 1
        ray = find(t, 'RayCast_' + side)
        ray['position'] = r3([sx * (wheel['x'] - 0.011), yr, z * wheel['z']])
        grp = find(t, 'Grp_Wheel_' + side)
        grp['position'] = r3([sx * wheel['x'], ground + wheel['r'], z * wheel['z']])
        spin = find(t, 'Wheel_Z_' + side)
        spin['components'] = [mesh('Cylinder', wheel.get('tyre', DARK), [2 * wheel['r'], wheel['w'], 2 * wheel['r']], [0, 0, 90])]
        rim = wheel.get('rim')
        if rim:
            spin['children'] = [{
                'id': car['_ids'](), 'name': 'Rim_' + side, 'layer': 8,
                'components': [mesh('Cylinder', rim, [1.2 * wheel['r'], wheel['w'] + 0.006, 1.2 * wheel['r']], [0, 0, 90])]}]

    # ---- colliders, roof trigger, helpers
    b = car['collider']
    body = find(t, 'BodyCollider')
    body['position'] = r3([0, b['y'], 0])
    comp(body, 'BoxCollider')['fields']['size'] = r3(b['size'])
    for name, z in (('Capsule_Front', b['capsuleZ'][0]), ('Capsule_Rear', b['capsuleZ'][1])):
        o = find(t, name)
        o['position'] = r3([0, b['capsuleY'], z])
        comp(o, 'CapsuleCollider')['fields'].update(radius=b['capsuleR'], height=b['capsuleH'])
    roof = find(t, 'ColliderCarOnBack')
    top = b['y'] + b['size'][1] / 2
    roof['position'] = r3([0, top + 0.02, car.get('roofZ', 0)])
    comp(roof, 'BoxCollider')['fields']['size'] = r3([car['roofSize'][0], 0.04, car['roofSize'][1]])
    half_w, half_l = b['size'][0] / 2, b['size'][2] / 2
    find(t, 'Pivot_FrontRight')['position'] = r3([half_w + 0.08, yr, half_l - 0.03])
    find(t, 'Pivot_RearRight')['position'] = r3([half_w + 0.08, yr, -(half_l - 0.03)])
    find(t, 'Front_Ray_SlowCar')['position'] = r3([0, ground + 0.08, half_l + 0.02])
    find(t, 't_ApplyForce')['position'] = r3([0, ground + 0.07, car.get('driveZ', 0)])
    find(t, 'camTarget')['position'] = r3(car['camTarget'])
    cc['com'] = r3([0, ground + 0.07, car.get('comZ', 0)])

    # ---- handling
    cc.update(car['handling'])
    ai_comp['fields'].update(car.get('ai', {}))
    if car.get('aiEnabled', True): ai_comp.pop('enabled', None)

    # ---- the visible body: parts in the car's frame, under Body_Model
    grp = find(t, 'Grp_BodyPlusBlobShadow')
    bm = find(t, 'Body_Model')
    main = car['parts'][0]
    bm['position'] = r3(main['pos'])
    bm['components'] = [mesh(main['prim'], main['colour'], main['size'], main.get('rot'), main.get('lit', True))]
    children = []
    for p in car['parts'][1:]:
        pos = [p['pos'][i] - main['pos'][i] for i in range(3)]
        mirrored = [(p['name'], pos)]
        if p.get('mirror'):
            mirrored = [(p['name'] + '_L', [-pos[0], pos[1], pos[2]]), (p['name'] + '_R', pos)]
        for name, q in mirrored:
            children.append({'id': car['_ids'](), 'name': name, 'layer': 8, 'position': r3(q),
                             'components': [mesh(p['prim'], p['colour'], p['size'], p.get('rot'), p.get('lit', True))]})
    bm['children'] = children
    shadow = find(t, 'Blob_Shadow')
    shadow['position'] = r3([0, ground + 0.005, 0])
    comp(shadow, 'MeshRenderer')['fields']['size'] = r3([car['shadow'][0], 1, car['shadow'][1]])
    return t, dict(h0=h0, d_eq=d_eq)

def ids_from(start):
    n = [start - 1]
    def nxt():
        n[0] += 1
        return n[0]
    return nxt

def curve(v0):
    # rises from v0 at 0 to 1 at 1, straight
    return {'keys': [{'time': 0, 'value': v0, 'inTangent': round(1 - v0, 4), 'outTangent': round(1 - v0, 4)},
                     {'time': 1, 'value': 1, 'inTangent': round(1 - v0, 4), 'outTangent': round(1 - v0, 4)}]}

def P(name, prim, colour, size, pos, rot=None, lit=True, mirror=False):
    return dict(name=name, prim=prim, colour=colour, size=size, pos=pos, rot=rot, lit=lit, mirror=mirror)

exec(open(os.path.join(HERE, 'cars', 'car_designs.py')).read())

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(HERE), 'content', 'templates', 'cars')
for file, car in CARS.items():
    car['_ids'] = ids_from(42)
    t, info = build(car)
    with open(os.path.join(out, file), 'w') as f:
        json.dump(t, f, indent=2)
        f.write('\n')
    print(file, car['name'], 'ride height %.3f, ray rest %.3f' % (info['h0'], info['d_eq']))
