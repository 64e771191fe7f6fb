<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Template_Translations</name>
    <message><source>Stress</source><translation>Spannung</translation></message>
    <message><source>Top</source><translation>Oben</translation></message>
    <message><source>MPa</source><translation>N/mm2</translation></message>
    <message><source>Temperature</source><translation>Temperatur</translation></message>
    <message><source>Velocity</source><translation>Geschwindigkeit</translation></message>
    <message><source>Displacement</source><translation>Verschiebung</translation></message>
    <message><source>Pressure</source><translation> </translation></message>
</context>
</TS>
