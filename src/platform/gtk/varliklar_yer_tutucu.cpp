// placeholder until the asset table is generated
