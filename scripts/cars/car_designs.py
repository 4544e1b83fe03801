# The four cars. Positions are in the car's frame (x right, y up, z forward), the
# first part is Body_Model, the others become its children.
RED = (0.85, 0.12, 0.1, 1)
BLUE = (0.1, 0.35, 0.85, 1)
YELLOW = (0.95, 0.75, 0.1, 1)
GREEN = (0.15, 0.6, 0.28, 1)
WHITE = (0.93, 0.93, 0.93, 1)
GREY = (0.34, 0.35, 0.38, 1)

CARS = {}

# Car_01: the all-round rally hatch (the old car's suspension, colliders and handling).
CARS['car_01.json'] = dict(
    name='Car_01', aiEnabled=False, mass=5, spring=175, damper=10, restLength=0.2, rayY=0.02,
    front=dict(r=0.055, w=0.05, x=0.11, z=0.15, rim=WHITE),
    rear=dict(r=0.055, w=0.05, x=0.11, z=0.15, rim=WHITE),
    collider=dict(y=0.02, size=[0.24, 0.1, 0.46], capsuleY=0.01, capsuleR=0.05, capsuleH=0.26, capsuleZ=[0.19, -0.19]),
    roofSize=[0.2, 0.3], camTarget=[0, 0.15, -0.1], shadow=[0.3, 0.52],
    handling=dict(MaxSpeed=4.5, CarRotationSpeed=1.5, eulerAngleVelocity=[0, 100, 0], Force=60, BrakeForce=35, Coeff=0.2,
                  CoeffZ=1.5, refCoeffZ_Min=0.5, refCoeffZ_Max=1.5, CoeffZWhenCarIsSlow=5, BodyRotationValue=5,
                  MaxAudioPitch=0.9),
    parts=[
        P('Body_Model', 'Box', RED, [0.22, 0.08, 0.42], [0, 0.005, 0]),
        P('Body_Flare', 'Box', BLACK, [0.03, 0.028, 0.1], [0.113, -0.004, 0.15], mirror=True),
        P('Body_FlareRear', 'Box', BLACK, [0.03, 0.028, 0.1], [0.113, -0.004, -0.15], mirror=True),
        P('Body_Cabin', 'Box', GLASS, [0.19, 0.07, 0.24], [0, 0.08, -0.04]),
        P('Body_Roof', 'Box', RED, [0.196, 0.014, 0.22], [0, 0.119, -0.05]),
        P('Body_RoofSpoiler', 'Box', RED, [0.19, 0.01, 0.045], [0, 0.121, -0.178]),
        P('Body_StripeBonnet', 'Box', WHITE, [0.05, 0.004, 0.13], [0, 0.046, 0.145]),
        P('Body_StripeRoof', 'Box', WHITE, [0.05, 0.004, 0.2], [0, 0.127, -0.05]),
        P('Body_LightBar', 'Box', BLACK, [0.16, 0.02, 0.025], [0, 0.135, 0.05]),
        P('Light_Spot_In', 'Box', HEAD, [0.03, 0.018, 0.008], [0.03, 0.135, 0.066], lit=False, mirror=True),
        P('Light_Spot_Out', 'Box', HEAD, [0.03, 0.018, 0.008], [0.066, 0.135, 0.066], lit=False, mirror=True),
        P('Bumper_Front', 'Box', BLACK, [0.23, 0.03, 0.03], [0, -0.02, 0.215]),
        P('Bumper_Rear', 'Box', BLACK, [0.23, 0.03, 0.03], [0, -0.02, -0.215]),
        P('Light_Head', 'Box', HEAD, [0.045, 0.02, 0.008], [0.07, 0.022, 0.212], lit=False, mirror=True),
        P('Light_Tail', 'Box', TAIL, [0.04, 0.025, 0.008], [0.08, 0.026, -0.212], lit=False, mirror=True),
        P('Plate_Rear', 'Box', WHITE, [0.06, 0.018, 0.004], [0, -0.02, -0.232], lit=False),
    ])

# Car_02: the small nimble kart: light, quick to steer, grips hard, lowest top speed.
CARS['car_02.json'] = dict(
    name='Car_02', mass=4, spring=196, damper=9, restLength=0.16, rayY=0.02,
    front=dict(r=0.045, w=0.045, x=0.125, z=0.125, rim=CHROME),
    rear=dict(r=0.05, w=0.06, x=0.13, z=0.125, rim=CHROME),
    collider=dict(y=0.0, size=[0.3, 0.08, 0.38], capsuleY=0.0, capsuleR=0.04, capsuleH=0.3, capsuleZ=[0.16, -0.16]),
    roofSize=[0.12, 0.2], camTarget=[0, 0.12, -0.08], shadow=[0.34, 0.44],
    handling=dict(MaxSpeed=4.45, curveAcceleration=curve(0.6), curveRotation=curve(0.45), CarRotationSpeed=2.0, eulerAngleVelocity=[0, 120, 0], Force=62, BrakeForce=35, Coeff=0.2,
                  CoeffZ=2.0, refCoeffZ_Min=0.8, refCoeffZ_Max=2.0, CoeffZWhenCarIsSlow=6, BodyRotationValue=3,
                  MaxAudioPitch=1.1),
    ai=dict(CarAIEulerRotation=80),
    parts=[
        P('Body_Model', 'Box', BLUE, [0.16, 0.03, 0.34], [0, -0.045, 0]),
        P('Body_Nose', 'Box', BLUE, [0.12, 0.035, 0.1], [0, -0.035, 0.2]),
        P('Body_NosePlate', 'Box', WHITE, [0.06, 0.004, 0.045], [0, -0.0155, 0.2], lit=False),
        P('Body_FrontWing', 'Box', BLACK, [0.28, 0.012, 0.04], [0, -0.06, 0.228]),
        P('Body_SidePod', 'Box', BLUE, [0.04, 0.035, 0.12], [0.07, -0.03, -0.01], mirror=True),
        P('Body_Seat', 'Box', BLACK, [0.08, 0.06, 0.03], [0, -0.005, -0.055]),
        P('Driver_Body', 'Box', WHITE, [0.075, 0.05, 0.06], [0, -0.005, -0.015]),
        P('Driver_Helmet', 'Sphere', WHITE, [0.06, 0.06, 0.065], [0, 0.048, -0.015]),
        P('Driver_Visor', 'Box', BLACK, [0.048, 0.016, 0.01], [0, 0.05, 0.017]),
        P('Body_SteeringWheel', 'Cylinder', BLACK, [0.045, 0.008, 0.045], [0, 0.012, 0.045], rot=[60, 0, 0]),
        P('Body_Engine', 'Box', GREY, [0.07, 0.05, 0.06], [0, -0.02, -0.125]),
        P('Body_Exhaust', 'Cylinder', CHROME, [0.02, 0.06, 0.02], [0.04, -0.005, -0.165], rot=[90, 0, 0]),
        P('Bumper_Rear', 'Box', BLACK, [0.3, 0.015, 0.02], [0, -0.05, -0.19]),
        P('Light_Head', 'Box', HEAD, [0.025, 0.012, 0.006], [0.035, -0.035, 0.251], lit=False, mirror=True),
        P('Light_Tail', 'Box', TAIL, [0.025, 0.012, 0.006], [0.1, -0.05, -0.201], lit=False, mirror=True),
    ])

# Car_03: the low wide sports car: fast, sure-footed, slow off the line.
CARS['car_03.json'] = dict(
    name='Car_03', mass=5, spring=245, damper=12, restLength=0.17, rayY=0.02,
    front=dict(r=0.05, w=0.055, x=0.13, z=0.16, tyre=DARK, rim=(0.22, 0.22, 0.24, 1)),
    rear=dict(r=0.055, w=0.07, x=0.135, z=0.16, tyre=DARK, rim=(0.22, 0.22, 0.24, 1)),
    collider=dict(y=-0.01, size=[0.29, 0.08, 0.52], capsuleY=-0.005, capsuleR=0.045, capsuleH=0.3, capsuleZ=[0.21, -0.21]),
    roofSize=[0.18, 0.2], camTarget=[0, 0.12, -0.1], shadow=[0.34, 0.56],
    handling=dict(MaxSpeed=4.57, curveAcceleration=curve(0.5), CarRotationSpeed=1.5, eulerAngleVelocity=[0, 100, 0], Force=47, BrakeForce=35, Coeff=0.2,
                  CoeffZ=1.8, refCoeffZ_Min=0.65, refCoeffZ_Max=1.8, CoeffZWhenCarIsSlow=5, BodyRotationValue=4,
                  MaxAudioPitch=1.0),
    ai=dict(CarAIEulerRotation=72),
    parts=[
        P('Body_Model', 'Box', YELLOW, [0.27, 0.06, 0.5], [0, -0.03, 0]),
        P('Body_Cabin', 'Box', GLASS, [0.2, 0.045, 0.18], [0, 0.02, -0.045]),
        P('Body_Roof', 'Box', YELLOW, [0.19, 0.01, 0.13], [0, 0.045, -0.055]),
        P('Body_Windscreen', 'Box', GLASS, [0.2, 0.006, 0.075], [0, 0.018, 0.075], rot=[-25, 0, 0]),
        P('Body_StripeBonnet', 'Box', BLACK, [0.025, 0.003, 0.17], [0.03, 0.0015, 0.165], mirror=True),
        P('Body_Intake', 'Box', BLACK, [0.005, 0.022, 0.07], [0.136, -0.028, -0.08], mirror=True),
        P('Wing_Strut', 'Box', BLACK, [0.01, 0.05, 0.02], [0.08, 0.02, -0.22], mirror=True),
        P('Wing_Blade', 'Box', BLACK, [0.27, 0.01, 0.055], [0, 0.05, -0.225]),
        P('Body_Splitter', 'Box', BLACK, [0.27, 0.008, 0.03], [0, -0.062, 0.252]),
        P('Body_Diffuser', 'Box', BLACK, [0.2, 0.02, 0.02], [0, -0.052, -0.255]),
        P('Light_Head', 'Box', HEAD, [0.06, 0.012, 0.006], [0.085, -0.012, 0.251], lit=False, mirror=True),
        P('Light_Tail', 'Box', TAIL, [0.07, 0.012, 0.006], [0.08, -0.015, -0.251], lit=False, mirror=True),
        P('Body_Exhaust', 'Cylinder', CHROME, [0.02, 0.02, 0.02], [0.045, -0.048, -0.255], rot=[90, 0, 0], mirror=True),
    ])

# Car_04: the long muscle car: heavy, the highest top speed and a strong push, but it slides.
CARS['car_04.json'] = dict(
    name='Car_04', mass=6, spring=184, damper=11, restLength=0.22, rayY=0.02,
    front=dict(r=0.055, w=0.05, x=0.12, z=0.18, rim=CHROME),
    rear=dict(r=0.065, w=0.075, x=0.125, z=0.18, rim=CHROME),
    collider=dict(y=0.0, size=[0.26, 0.1, 0.6], capsuleY=-0.01, capsuleR=0.05, capsuleH=0.28, capsuleZ=[0.25, -0.25]),
    roofSize=[0.18, 0.18], roofZ=-0.06, camTarget=[0, 0.17, -0.12], shadow=[0.32, 0.66],
    handling=dict(MaxSpeed=4.61, curveAcceleration=curve(0.4), curveRotation=curve(0.25), CarRotationSpeed=1.2, eulerAngleVelocity=[0, 88, 0], Force=44, BrakeForce=35, Coeff=0.2,
                  CoeffZ=1.25, refCoeffZ_Min=0.35, refCoeffZ_Max=1.25, CoeffZWhenCarIsSlow=4, BodyRotationValue=7,
                  MaxAudioPitch=0.75),
    ai=dict(CarAIEulerRotation=64),
    parts=[
        P('Body_Model', 'Box', GREEN, [0.24, 0.075, 0.58], [0, -0.005, 0]),
        P('Body_Hood', 'Box', GREEN, [0.23, 0.015, 0.22], [0, 0.04, 0.17]),
        P('Body_HoodScoop', 'Box', BLACK, [0.08, 0.025, 0.08], [0, 0.055, 0.14]),
        P('Body_Cabin', 'Box', GLASS, [0.2, 0.06, 0.2], [0, 0.0625, -0.06]),
        P('Body_Roof', 'Box', GREEN, [0.205, 0.012, 0.16], [0, 0.095, -0.07]),
        P('Body_DuckTail', 'Box', BLACK, [0.22, 0.012, 0.03], [0, 0.041, -0.277]),
        P('Stripe_Hood', 'Box', WHITE, [0.03, 0.003, 0.22], [0.035, 0.049, 0.17], mirror=True),
        P('Stripe_Roof', 'Box', WHITE, [0.03, 0.003, 0.16], [0.035, 0.1025, -0.07], mirror=True),
        P('Stripe_Trunk', 'Box', WHITE, [0.03, 0.003, 0.11], [0.035, 0.034, -0.235], mirror=True),
        P('Bumper_Front', 'Box', CHROME, [0.25, 0.025, 0.025], [0, -0.03, 0.3]),
        P('Bumper_Rear', 'Box', CHROME, [0.25, 0.025, 0.025], [0, -0.03, -0.3]),
        P('Body_Grille', 'Box', BLACK, [0.16, 0.03, 0.006], [0, 0.0, 0.292]),
        P('Light_Head', 'Box', HEAD, [0.035, 0.025, 0.006], [0.095, 0.005, 0.292], lit=False, mirror=True),
        P('Light_Tail', 'Box', TAIL, [0.08, 0.02, 0.006], [0.07, 0.01, -0.292], lit=False, mirror=True),
        P('Body_SidePipe', 'Cylinder', CHROME, [0.018, 0.12, 0.018], [0.125, -0.04, 0.0], rot=[90, 0, 0], mirror=True),
    ])
