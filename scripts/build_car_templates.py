#!/usr/bin/env python3
"""Writes the car templates (content/templates/cars/car_01.json ...) from one base car: the same
parts and references, each car with its own body, wheels, suspension, colliders and handling
(the values are in scripts/cars/car_designs.py). Body and wheels draw the glTF models of
content/models (made by `vexo_make_models content/models`): the body model in the car's frame on
Body_Model, the wheel model (diameter 1, width 1, axle along x, rim face at -x) scaled to each
wheel on its spinning object. The output is committed; run it after a change and commit the
templates:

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

def model(path, size=(1, 1, 1)):
    """A MeshRenderer drawing the glTF model at `path` (content-relative), scaled by `size`,
    casting a real shadow where the quality draws them."""
    f = {'primitive': 'Model', 'model': path, 'color': [1, 1, 1, 1], 'size': r3(size), 'castShadow': True}
    return {'type': 'MeshRenderer', 'fields': f}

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
        spin['components'] = [model(car['wheels'], [wheel['w'], 2 * wheel['r'], 2 * wheel['r']])]
        spin.pop('children', None)
        if sx > 0:
            # The right wheels are turned round so their rim faces out; turned so, the opposite
            # spin the car gives the right-hand wheels rolls them forwards like the left ones.
            spin['rotation'] = [0, 180, 0]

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

    # ---- the visible body: one model in the car's frame
    bm = find(t, 'Body_Model')
    bm['position'] = [0, 0, 0]
    bm['components'] = [model(car['body'])]
    bm.pop('children', None)
    shadow = find(t, 'Blob_Shadow')
    shadow['position'] = r3([0, ground + 0.005, 0])
    comp(shadow, 'MeshRenderer')['fields']['size'] = r3([car['shadow'][0], 1, car['shadow'][1]])

    # ---- sparks on wall hits, dust off the road, smoke in slides (their looks are CarEffects' defaults)
    if not any(c['type'] == 'CarEffects' for c in t['components']):
        t['components'].append({'type': 'CarEffects', 'fields': {}})
    # ---- walls: scrape along them with friction, eased off when held against one (CarWallScrape's defaults)
    if not any(c['type'] == 'CarWallScrape' for c in t['components']):
        t['components'].append({'type': 'CarWallScrape', 'fields': car.get('wall', {})})
    return t, dict(h0=h0, d_eq=d_eq)

def curve(v0):
    # rises from v0 at 0 to 1 at 1, straight
    return {'keys': [{'time': 0, 'value': v0, 'inTangent': round(1 - v0, 4), 'outTangent': round(1 - v0, 4)},
                     {'time': 1, 'value': 1, 'inTangent': round(1 - v0, 4), 'outTangent': round(1 - v0, 4)}]}

exec(open(os.path.join(HERE, 'cars', 'car_designs.py')).read())

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(HERE), 'content', 'templates', 'cars')
for file, car in CARS.items():
    t, info = build(car)
    with open(os.path.join(out, file), 'w') as f:
        json.dump(t, f, indent=2)
        f.write('\n')
    print(file, car['name'], 'ride height %.3f, ray rest %.3f' % (info['h0'], info['d_eq']))
