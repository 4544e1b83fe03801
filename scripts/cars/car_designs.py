# The four cars. Positions are in the car's frame (x right, y up, z forward). `body` and
# `wheels` are the glTF models drawn for the body and each wheel (written by vexo_make_models
# into content/models, modelled in the same frame; the wheel model is scaled to r and w).

CARS = {}

# Car_01: the all-round rally hatch (the old car's suspension, colliders and handling).
CARS['car_01.json'] = dict(
    name='Car_01', aiEnabled=False, mass=5, spring=175, damper=10, restLength=0.2, rayY=0.02,
    front=dict(r=0.055, w=0.05, x=0.11, z=0.15),
    rear=dict(r=0.055, w=0.05, x=0.11, z=0.15),
    collider=dict(y=0.02, size=[0.24, 0.1, 0.46], capsuleY=0.01, capsuleR=0.05, capsuleH=0.26, capsuleZ=[0.19, -0.19]),
    roofSize=[0.2, 0.3], camTarget=[0, 0.15, -0.1], shadow=[0.3, 0.52],
    handling=dict(MaxSpeed=4.5, CarRotationSpeed=1.5, eulerAngleVelocity=[0, 100, 0], Force=9.5, BrakeForce=35, Coeff=0.05,
                  CoeffZ=1.5, refCoeffZ_Min=0.5, refCoeffZ_Max=1.5, CoeffZWhenCarIsSlow=5, BodyRotationValue=5,
                  MaxAudioPitch=0.9),
    ai=dict(myLayerMask=[8, 16], raycastLength=4.5),
    body='models/car_01.gltf', wheels='models/wheel_rally.gltf')

# Car_02: the small nimble kart: light, quick to steer, grips hard, lowest top speed.
CARS['car_02.json'] = dict(
    name='Car_02', mass=4, spring=196, damper=9, restLength=0.16, rayY=0.02,
    front=dict(r=0.045, w=0.045, x=0.125, z=0.125),
    rear=dict(r=0.05, w=0.06, x=0.13, z=0.125),
    collider=dict(y=0.0, size=[0.3, 0.08, 0.38], capsuleY=0.0, capsuleR=0.04, capsuleH=0.3, capsuleZ=[0.16, -0.16]),
    roofSize=[0.12, 0.2], camTarget=[0, 0.12, -0.08], shadow=[0.34, 0.44],
    handling=dict(MaxSpeed=4.45, curveAcceleration=curve(0.6), curveRotation=curve(0.45), CarRotationSpeed=2.0, eulerAngleVelocity=[0, 120, 0], Force=9.3, BrakeForce=35, Coeff=0.05,
                  CoeffZ=2.0, refCoeffZ_Min=0.8, refCoeffZ_Max=2.0, CoeffZWhenCarIsSlow=6, BodyRotationValue=3,
                  MaxAudioPitch=1.1),
    ai=dict(CarAIEulerRotation=80, myLayerMask=[8, 16], raycastLength=4.5),
    body='models/car_02.gltf', wheels='models/wheel_kart.gltf')

# Car_03: the low wide sports car: fast, sure-footed, slow off the line.
CARS['car_03.json'] = dict(
    name='Car_03', mass=5, spring=245, damper=12, restLength=0.17, rayY=0.02,
    front=dict(r=0.05, w=0.055, x=0.13, z=0.16),
    rear=dict(r=0.055, w=0.07, x=0.135, z=0.16),
    collider=dict(y=-0.01, size=[0.29, 0.08, 0.52], capsuleY=-0.005, capsuleR=0.045, capsuleH=0.3, capsuleZ=[0.21, -0.21]),
    roofSize=[0.18, 0.2], camTarget=[0, 0.12, -0.1], shadow=[0.34, 0.56],
    handling=dict(MaxSpeed=4.57, curveAcceleration=curve(0.5), CarRotationSpeed=1.5, eulerAngleVelocity=[0, 100, 0], Force=8.8, BrakeForce=35, Coeff=0.045,
                  CoeffZ=1.8, refCoeffZ_Min=0.65, refCoeffZ_Max=1.8, CoeffZWhenCarIsSlow=5, BodyRotationValue=4,
                  MaxAudioPitch=1.0),
    ai=dict(CarAIEulerRotation=72, myLayerMask=[8, 16], raycastLength=4.5),
    body='models/car_03.gltf', wheels='models/wheel_sport.gltf')

# Car_04: the long muscle car: heavy, the highest top speed and a strong push, but it slides.
CARS['car_04.json'] = dict(
    name='Car_04', mass=6, spring=184, damper=11, restLength=0.22, rayY=0.02,
    front=dict(r=0.055, w=0.05, x=0.12, z=0.18),
    rear=dict(r=0.065, w=0.075, x=0.125, z=0.18),
    collider=dict(y=0.0, size=[0.26, 0.1, 0.6], capsuleY=-0.01, capsuleR=0.05, capsuleH=0.28, capsuleZ=[0.25, -0.25]),
    roofSize=[0.18, 0.18], roofZ=-0.06, camTarget=[0, 0.17, -0.12], shadow=[0.32, 0.66],
    handling=dict(MaxSpeed=4.61, curveAcceleration=curve(0.4), curveRotation=curve(0.25), CarRotationSpeed=1.2, eulerAngleVelocity=[0, 88, 0], Force=10.1, BrakeForce=35, Coeff=0.05,
                  CoeffZ=1.25, refCoeffZ_Min=0.35, refCoeffZ_Max=1.25, CoeffZWhenCarIsSlow=4, BodyRotationValue=7,
                  MaxAudioPitch=0.75),
    ai=dict(CarAIEulerRotation=64, myLayerMask=[8, 16], raycastLength=4.5),
    body='models/car_04.gltf', wheels='models/wheel_muscle.gltf')
